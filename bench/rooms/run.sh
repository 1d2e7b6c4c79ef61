#!/usr/bin/env bash
# Measures the room service: starts horde-rooms pinned to one core (taskset -c 0, or
# SERVER_CORE) for each scenario, puts horde-rooms-load on other cores (LOAD_CORES), and
# prints the figures that docs/benchmarks.md ("Room service") quotes. Bounded: about a minute
# in all.
#
#   bench/rooms/run.sh [BUILD_DIR]   (default: build; needs horde-rooms, horde-rooms-load,
#                                    horde-rooms-floor and horde-rooms-fuzz)
#
# ONLY=WORD runs only the scenarios whose title holds WORD (relay, idle, paced, floor, fuzz);
# SETTINGS='"pingIntervalMs": 60000' adds settings to the service's file (to look into a figure).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
server=$build/rooms/horde-rooms
load=$build/bench/rooms/horde-rooms-load
floor=$build/bench/rooms/horde-rooms-floor
fuzz=$build/bench/rooms/horde-rooms-fuzz
[ -x "$server" ] && [ -x "$load" ] && [ -x "$floor" ] && [ -x "$fuzz" ] ||
  { echo "build horde-rooms, horde-rooms-load, horde-rooms-floor and horde-rooms-fuzz first" >&2; exit 1; }

# 10,000 connections on each side need more descriptors than the usual 1024.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
key() { od -An -tx1 -N32 /dev/urandom | tr -d ' \n'; }
# A port nobody listens on (other services may run on this machine), outside the kernel's
# range of ephemeral ports: the generators open thousands of connections, and any of them may
# be given the port the service is about to bind.
read -r ephemeralLow ephemeralHigh < /proc/sys/net/ipv4/ip_local_port_range || { ephemeralLow=32768; ephemeralHigh=60999; }
below=$((ephemeralLow > 10000 ? ephemeralLow - 10000 : 0))  # 10000 up to the range
above=$((ephemeralHigh < 65535 ? 65535 - ephemeralHigh : 0))  # past the range up to 65535
((below + above > 0)) || { echo "no port outside the ephemeral range $ephemeralLow-$ephemeralHigh" >&2; exit 1; }
pickPort() {
  local pick=$((RANDOM * 32768 + RANDOM))
  pick=$((pick % (below + above)))
  if ((pick < below)); then echo $((10000 + pick)); else echo $((ephemeralHigh + 1 + pick - below)); fi
}
port=$(pickPort)
while ss -ltn 2>/dev/null | awk '{ print $4 }' | grep -q ":$port\$"; do port=$(pickPort); done
# The bench plays far faster than a person, so the per-connection rate bound is lifted;
# everything else keeps its default.
cat > "$work/settings.json" <<JSON
{"port": $port, "appKey": "$(key)", "secretKey": "$(key)",
 "requestsPerSecond": 1000000, "requestBurst": 1000000, "maxConnections": 30000${SETTINGS:+, $SETTINGS}}
JSON
chmod 600 "$work/settings.json"
# Other work on the machine (builds, other benchmarks) shows up in the figures; where the user
# may, the service and the generator run at a raised priority (NICE=0 turns it off, and
# RUN_PREFIX="chrt -f 1" puts any other command in front of both instead).
nice=${NICE:--10}
if ! nice -n "$nice" true 2>/dev/null; then nice=0; fi
if [[ -n ${RUN_PREFIX:-} ]]; then read -ra run <<< "$RUN_PREFIX"; else run=(nice -n "$nice"); fi
cores=$(nproc)
serverCore=${SERVER_CORE:-0}
loadCores=${LOAD_CORES:-"1-$((cores > 8 ? 8 : cores - 1))"}  # the generator stays off the server's core

wanted() { [[ -z ${ONLY:-} || $1 == *"$ONLY"* ]]; }

# Server CPU time of a process so far, in seconds.
cpuSeconds() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / tick }' "/proc/$1/stat"; }

scenario() {
  local title=$1
  shift
  wanted "$title" || return 0
  "${run[@]}" taskset -c "$serverCore" "$server" --config "$work/settings.json" > "$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.05; done
  echo "== $title"
  grep -q listening "$work/server.log" || { echo "(the service did not start)"; cat "$work/server.log"; }
  "${run[@]}" taskset -c "$loadCores" "$load" --settings "$work/settings.json" --server-pid "$pid" \
    --port "$port" "$@" || echo "(scenario reported a failure)"
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}

# Protocol 3 relays as 2 does; protocol 4 is the fair rooms' blind referee, which reads and
# checks every move on its public board.
for protocol in 1 2 3 4; do
  scenario "relay, protocol $protocol: 1,000 rooms, 200 moves each, as fast as the players answer" \
    --rooms 1000 --moves 200 --threads 4 --protocol "$protocol"
done
scenario "idle: 10,000 connections" --rooms 5000 --idle --threads 4
scenario "paced: 10,000 connections, each moving about once a second" \
  --rooms 5000 --moves 20 --move-delay 0.5 --threads 8 --protocol 2

# The keep-alive's own cost: a crowd of silent connections that the service pings every second
# (pingIntervalMs 1000), beside 100 rooms moving four times a second whose latency is measured.
title="keep-alive: 9,800 silent connections pinged every second, beside 100 rooms moving"
if wanted "$title"; then
  echo "== $title"
  sed 's/"maxConnections"/"pingIntervalMs": 1000, "maxConnections"/' "$work/settings.json" > "$work/crowd.json"
  chmod 600 "$work/crowd.json"
  "${run[@]}" taskset -c "$serverCore" "$server" --config "$work/crowd.json" > "$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.05; done
  "${run[@]}" taskset -c "$loadCores" "$load" --settings "$work/crowd.json" --server-pid "$pid" --port "$port" \
    --rooms 4900 --idle --threads 4 --hold 16 > /dev/null &
  crowd=$!
  sleep 4
  "${run[@]}" taskset -c "$loadCores" "$load" --settings "$work/crowd.json" --server-pid "$pid" --port "$port" \
    --rooms 100 --moves 40 --move-delay 0.25 --threads 2 | grep -E "relay latency|server CPU" ||
    echo "(scenario reported a failure)"
  wait "$crowd" || true
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
fi

for mode in relay echo; do
  title="floor: a bare epoll $mode on the same core, 1,000 pairs, 200 moves each"
  wanted "$title" || continue
  echo "== $title"
  "${run[@]}" taskset -c "$serverCore" "$floor" server "$port" "$mode" &
  pid=$!
  sleep 0.2
  before=$(cpuSeconds "$pid")
  result=$("${run[@]}" taskset -c "$loadCores" "$floor" client "$port" 1000 200 4)
  after=$(cpuSeconds "$pid")
  echo "$result"
  moves=$(echo "$result" | awk '{ print $3 }')
  awk -v cpu="$(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')" -v moves="$moves" \
    'BEGIN { printf "server CPU: %.2f s = %.1f us per move\n", cpu, cpu * 1e6 / moves }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done

title="fuzz: 1,000,000 random and mutated frames, connections reset in the middle of their replies"
if wanted "$title"; then
  echo "== $title"
  # Connect nonces are kept for twice the allowed clock difference by design; a short one lets
  # them expire within the run, so that any other growth of memory shows.
  sed 's/"maxConnections"/"maxClockSkewSeconds": 1, "maxConnections"/' "$work/settings.json" > "$work/fuzz.json"
  chmod 600 "$work/fuzz.json"
  "${run[@]}" taskset -c "$serverCore" "$server" --config "$work/fuzz.json" > "$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.05; done
  "${run[@]}" taskset -c "$loadCores" "$fuzz" --settings "$work/fuzz.json" --server-pid "$pid" --port "$port" ${FUZZ_FRAMES:+--frames "$FUZZ_FRAMES"} ||
    echo "(scenario reported a failure)"
  kill -TERM "$pid"
  wait "$pid" || echo "(the service did not stop cleanly)"
  pid=
fi
