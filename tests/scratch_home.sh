#!/bin/sh
# Runs a command inside a home folder of its own: HOME and the XDG folders point into a fresh
# temporary folder, removed when the command ends, so that a test that runs one of the programs
# never reads or writes the real user's settings, preferences, logs or replays.
# usage: scratch_home.sh PROGRAM ARGS...
home=$(mktemp -d "${TMPDIR:-/tmp}/horde-home-XXXXXX") || exit 1
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache"
"$@"
status=$?
rm -rf "$home"
exit $status
