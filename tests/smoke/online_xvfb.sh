#!/bin/sh
# Two hidden-horde windows on one display play each other online with no set-up: the first
# runs the embedded room service, the second finds its port taken and plays through it. Each
# window's stand-in (--autoplay) makes its moves; the test checks in each window's log (on
# standard error with --verbose) that the match started and that moves went both ways, and
# keeps a picture of each window.
# usage: online_xvfb.sh HIDDEN_HORDE IMAGE_CHECKER OUT_FOLDER   (run on a display: xvfb_smoke.sh)
set -eu
game=$1
checker=$2
out=$3
mkdir -p "$out"
home=$(mktemp -d)
trap 'kill "${first:-}" "${second:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
key() { od -An -tx1 -N32 /dev/urandom | tr -d ' \n'; }
# A port nobody listens on, so a service of this machine is not mistaken for the other window.
port=$((20000 + $(od -An -tu2 -N2 /dev/urandom | tr -d ' ') % 20000))
while ss -ltn 2>/dev/null | awk '{ print $4 }' | grep -q ":$port\$"; do port=$((port + 1)); done
# One installation: both windows read the same settings, as two windows of one user do.
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/hidden-horde"
cat > "$XDG_CONFIG_HOME/hidden-horde/settings.json" <<JSON
{"server": "embedded", "port": $port, "apiKey": "$(key)", "secretKey": "$(key)", "roomPassword": "97531",
 "githubProfileUrl": "https://github.com/", "cvUrl": "https://example.com/cv"}
JSON
chmod 600 "$XDG_CONFIG_HOME/hidden-horde/settings.json"

# The first window serves, so it outlives the second.
"$game" --verbose --online --autoplay 1 --frames 1500 --screenshot "$out/online_first.bmp" 2> "$out/online_first.log" &
first=$!
# The second starts once the first one's service listens: on a loaded machine the first can
# take longer than the second to get there, and the two would swap roles.
tries=0
# (Read from /proc/net, which every Linux has, for a listening socket on the port.)
hex=$(printf '%04X' "$port")
until awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { found = 1 } END { exit !found }' \
  /proc/net/tcp /proc/net/tcp6 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] && kill -0 "$first" 2>/dev/null || { echo "the first window's service never listened"; exit 1; }
  sleep 0.1
done
"$game" --verbose --online --autoplay 2 --frames 1100 --screenshot "$out/online_second.bmp" 2> "$out/online_second.log" &
second=$!
wait "$second"
wait "$first"
first=""
second=""

fail=0
for window in first second; do
  log="$out/online_$window.log"
  grep -q "OnGameStartedOccured" "$log" || { echo "the $window window's match did not start"; fail=1; }
  moves=$(grep -c '"oldTileRow"' "$log" || true)
  [ "$moves" -ge 1 ] || { echo "the $window window made no move"; fail=1; }
  echo "the $window window made $moves moves"
  "$checker" "$out/online_$window.bmp" 16 || fail=1
done
grep -q "is taken; using the service that listens there" "$out/online_second.log" ||
  { echo "the second window did not use the first one's service"; fail=1; }
exit $fail
