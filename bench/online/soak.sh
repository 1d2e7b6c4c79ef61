#!/usr/bin/env bash
# Soak test of online play: one horde-rooms on 127.0.0.1 and MATCHES online matches at once
# (default 200, so 400 players), played by horde-sim --online processes of PLAYERS_PER_PROCESS
# engines each (default 100), every player a forward stand-in. Checks that every match ended
# identically on both sides (the same room, winner side, end and event digest) and prints the
# service's CPU time and peak memory. Not part of the test suite; docs/benchmarks.md quotes it.
#
#   bench/online/soak.sh [BUILD_DIR]     (default: build; needs horde-rooms and horde-sim)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
server=$build/rooms/horde-rooms
sim=$build/app/horde-sim
[ -x "$server" ] && [ -x "$sim" ] || { echo "build horde-rooms and horde-sim first" >&2; exit 1; }
matches=${MATCHES:-200}
per=${PLAYERS_PER_PROCESS:-100}
players=$((2 * matches))
processes=$(((players + per - 1) / per))

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "${service:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
key() { od -An -tx1 -N32 /dev/urandom | tr -d ' \n'; }
app=$(key); secret=$(key)
# The simulated players move far faster than people, so the per-connection rate bound is lifted.
cat > "$work/rooms.json" <<JSON
{"listen": "127.0.0.1", "appKey": "$app", "secretKey": "$secret",
 "requestsPerSecond": 1000000, "requestBurst": 1000000}
JSON
"$server" --config "$work/rooms.json" --port 0 > "$work/rooms.log" 2>&1 &
service=$!
for _ in $(seq 1 250); do
  port=$(grep -oE 'listening on 127\.0\.0\.1:[0-9]+' "$work/rooms.log" | grep -oE '[0-9]+$' || true)
  [ -n "$port" ] && break
  sleep 0.02
done
[ -n "$port" ] || { echo "horde-rooms did not start" >&2; cat "$work/rooms.log" >&2; exit 1; }
cat > "$work/game.json" <<JSON
{"server": "127.0.0.1", "port": $port, "apiKey": "$app", "secretKey": "$secret",
 "roomPassword": "54321", "githubProfileUrl": "https://github.com/", "cvUrl": "https://example.com/cv"}
JSON
chmod 600 "$work/game.json"

start=$(date +%s.%N)
left=$players
for i in $(seq 1 "$processes"); do
  n=$((left < per ? left : per)); left=$((left - n))
  "$sim" --online --settings "$work/game.json" --name "P$i" --matches "$n" --seed "$((i * 1000))" \
    --player forward --quiet --timeout "${TIMEOUT:-600}" > "$work/players$i.jsonl" 2> "$work/players$i.err" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
end=$(date +%s.%N)

clock=$(getconf CLK_TCK)
read -r utime stime < <(awk '{ print $14, $15 }' "/proc/$service/stat")
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$service/status")
cpu=$(echo "($utime + $stime) / $clock" | bc -l)

cat "$work"/players*.err >&2
cat "$work"/players*.jsonl | python3 -c '
import json, sys
rooms = {}
for line in sys.stdin:
    result = json.loads(line)
    if "digest" in result:
        rooms.setdefault(result["room"], []).append(result)
pairs = [r for r in rooms.values() if len(r) == 2]
alike = [r for r in pairs if r[0]["digest"] == r[1]["digest"] and r[0]["winSide"] == r[1]["winSide"]
         and r[0]["side"] != r[1]["side"] and r[0]["how"] == r[1]["how"] and r[0]["how"] != "fault"]
moves = sum(r[0]["moves"] for r in pairs)
print(f"matches paired: {len(pairs)}, ended identically on both sides: {len(alike)}, "
      f"players without a pair: {sum(len(r) for r in rooms.values() if len(r) != 2)}, moves: {moves}")
sys.exit(0 if len(alike) == len(pairs) == '"$matches"' else 1)
' || status=1
printf 'wall %.1f s; service CPU %.2f s (%.2f ms per match); service peak memory %d KiB\n' \
  "$(echo "$end - $start" | bc -l)" "$cpu" "$(echo "1000 * $cpu / $matches" | bc -l)" "$peak"
exit $status
