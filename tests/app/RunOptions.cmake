# Runs PROGRAM with the arguments ARGS (a list joined by "|") and checks the command line's
# answer: exit code EXIT, and the text WHERE ("out" or "err") containing SAYS. A run that does
# not end within 20 s (a bad option taken as a run of the game) fails too.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${arguments}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 20)
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: expected exit code ${EXIT}, got ${code}\nout: ${out}\nerr: ${err}")
endif()
string(FIND "${${WHERE}}" "${SAYS}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: expected standard ${WHERE} to say \"${SAYS}\"\nout: ${out}\nerr: ${err}")
endif()
# Help goes to standard output only; a refusal leaves standard output empty.
if(EXIT EQUAL 0 AND NOT err STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: help wrote to standard error: ${err}")
endif()
if(NOT EXIT EQUAL 0 AND NOT out STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: a refusal wrote to standard output: ${out}")
endif()
