# Runs horde-sim --scenario SCENARIO and checks it: bad_* scenarios must fail with exit code 2
# and a message; the others must succeed and print exactly EXPECTED.
execute_process(COMMAND "${SIM}" --scenario "${SCENARIO}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
get_filename_component(name "${SCENARIO}" NAME_WE)
if(name MATCHES "^bad_")
  if(NOT code EQUAL 2 OR NOT err MATCHES "bad scenario")
    message(FATAL_ERROR "expected exit code 2 and a \"bad scenario\" message, got ${code}: ${err}")
  endif()
  return()
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "horde-sim exited with ${code}: ${err}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${out}")
endif()
