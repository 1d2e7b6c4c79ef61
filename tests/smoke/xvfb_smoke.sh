#!/bin/sh
# Runs a program on a virtual X display, as a player's desktop would, and optionally checks
# that the screenshot it saved is a picture and not one flat colour. Exits 77 (skipped) when
# Xvfb is not installed.
# usage: xvfb_smoke.sh [--check CHECKER IMAGE] -- PROGRAM ARGS...
checker=""
image=""
if [ "$1" = "--check" ]; then
  checker=$2
  image=$3
  shift 3
fi
[ "$1" = "--" ] && shift
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
[ -n "$image" ] && rm -f "$image"
# The real X11 driver, not the dummy one a developer's shell may have set.
unset SDL_VIDEODRIVER
xvfb-run -a -s "-screen 0 1280x1024x24" "$@" || exit $?
if [ -n "$checker" ]; then
  "$checker" "$image" 16 || exit $?
fi
exit 0
