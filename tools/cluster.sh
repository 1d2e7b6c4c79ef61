#!/usr/bin/env bash
# Starts a local cluster of the room service: one redis-server (its append-only file on) and N
# horde-rooms nodes sharing its lobby, all on 127.0.0.1, in a temporary folder. Prints the
# address list and the keys for the game's settings, serves until Ctrl-C (or SIGTERM), then
# stops the nodes and Redis and removes the folder.
#
#   tools/cluster.sh N [--port FIRST] [--for SECONDS] [--check] [--keep]
#
#   N           nodes, 1 to 64
#   --port      the first node's port (default 7201, with --check one drawn from 20001-29999;
#               node i listens on FIRST+i-1, Redis on FIRST-1)
#   --for       stop by itself after SECONDS
#   --check     start, see every node answer /healthz "ready" and list its lease in Redis,
#               stop; exit 0 when all did (what the test suite runs)
#   --keep      leave the folder (settings, logs, Redis's files) in place at the end
#
# HORDE_ROOMS names the horde-rooms program (default: build/rooms/horde-rooms of this tree).
# For benchmarks: CLUSTER_DIR is the folder to use (made if missing, never removed),
# NODE_CORES="2 3 4 5" pins node i to the i-th core given, SETTINGS='"requestsPerSecond": 1e6'
# adds settings to every node's file.
# docs/scale.md says how to run the same on several machines.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() { sed -n '7,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2; }

count=${1:-}
[[ $count =~ ^[0-9]+$ ]] && ((count >= 1 && count <= 64)) || usage
shift
first='' seconds='' check=0 keep=0
while (($#)); do
  case $1 in
    --port) [[ ${2:-} =~ ^[0-9]+$ ]] || usage; first=$2; shift 2 ;;
    --for) [[ ${2:-} =~ ^[0-9]+$ ]] || usage; seconds=$2; shift 2 ;;
    --check) check=1; shift ;;
    --keep) keep=1; shift ;;
    *) usage ;;
  esac
done
# A check runs beside other tests: below the kernel's ephemeral ports, and not always the same.
[[ -n $first ]] || first=$((check ? 20001 + RANDOM % 9000 : 7201))
((first > 1 && first + count - 1 <= 65535)) || { echo "cluster.sh: ports $((first - 1))-$((first + count - 1)) do not fit" >&2; exit 2; }

program=${HORDE_ROOMS:-$root/build/rooms/horde-rooms}
[[ -x $program ]] || { echo "cluster.sh: no horde-rooms at $program (build first, or set HORDE_ROOMS)" >&2; exit 1; }
redisServer=$(command -v redis-server || true)
# The test suite tells a missing Redis from a failure by this code.
[[ -n $redisServer ]] || { echo "cluster.sh: redis-server is not installed (apt-get install redis-server)" >&2; exit 77; }

if [[ -n ${CLUSTER_DIR:-} ]]; then
  work=$CLUSTER_DIR keep=1
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/horde-cluster.XXXXXX)
fi
read -ra cores <<< "${NODE_CORES:-}"
pids=()
redisPid=''
stopAll() {
  # Nodes first (each takes its listings out of Redis), Redis last.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [[ -n $redisPid ]]; then kill -TERM "$redisPid" 2>/dev/null || true; wait "$redisPid" 2>/dev/null || true; fi
  if ((keep)); then [[ -n ${CLUSTER_DIR:-} ]] || echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap stopAll EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

key() { od -An -tx1 -N32 /dev/urandom | tr -d ' \n'; }
appKey=$(key) secretKey=$(key) ticketSecret=$(key)
redisPort=$((first - 1))

"$redisServer" --port "$redisPort" --bind 127.0.0.1 --dir "$work" --appendonly yes --save '' \
  --logfile "$work/redis.log" &
redisPid=$!

# Answers one plain HTTP GET on 127.0.0.1:port: the status line and the body.
httpGet() {
  local port=$1 target=$2
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$target" >&3
  timeout 2 cat <&3 || true
  exec 3<&-
}
# One inline command to Redis: prints its reply (a bulk reply's length line, then its value).
redisCommand() {
  local line
  exec 4<>"/dev/tcp/127.0.0.1/$redisPort" || return 1
  printf '%s\r\n' "$1" >&4
  if read -r -t 1 line <&4; then
    echo "$line"
    if [[ $line == '$'[0-9]* ]] && read -r -t 1 line <&4; then echo "$line"; fi
  fi
  exec 4<&-
}
waitFor() {  # waitFor DESCRIPTION COMMAND...: up to 10 s
  local what=$1; shift
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  echo "cluster.sh: $what did not come up (see $work)" >&2
  keep=1
  exit 1
}
redisUp() { redisCommand PING 2>/dev/null | grep -q PONG; }
waitFor "redis-server on 127.0.0.1:$redisPort" redisUp

addresses=()
for i in $(seq "$count"); do
  port=$((first + i - 1))
  cat > "$work/node$i.json" <<JSON
{"listen": "127.0.0.1", "port": $port, "appKey": "$appKey", "secretKey": "$secretKey",
 "redis": "127.0.0.1:$redisPort", "nodeId": $i, "ticketSecret": "$ticketSecret"${SETTINGS:+, $SETTINGS}}
JSON
  chmod 600 "$work/node$i.json"
  pin=()
  if ((${#cores[@]})); then pin=(taskset -c "${cores[(i - 1) % ${#cores[@]}]}"); fi
  "${pin[@]}" "$program" --config "$work/node$i.json" > "$work/node$i.log" 2>&1 &
  pids+=($!)
  addresses+=("127.0.0.1:$port")
done
for i in $(seq "$count"); do
  port=$((first + i - 1))
  nodeReady() { httpGet "$1" /healthz 2>/dev/null | grep -q '^ready'; }
  waitFor "node $i on 127.0.0.1:$port" nodeReady "$port"
  leaseListed() { redisCommand "GET hr:node:$1" 2>/dev/null | grep -q "127.0.0.1:$2"; }
  waitFor "the lease of node $i" leaseListed "$i" "$port"
done

list=$(IFS=,; echo "${addresses[*]}")
if ((check)); then
  echo "cluster of $count nodes ready: $list"
  exit 0
fi
cat <<TEXT
Redis on 127.0.0.1:$redisPort (append-only file in $work), $count nodes ready.
In the game's settings:
  "server": "$list",
  "apiKey": "$appKey",
  "secretKey": "$secretKey"
Metrics: curl http://${addresses[0]}/metrics   Logs: $work/node*.log
Ctrl-C stops the cluster.
TEXT
# Waited for in the background: a signal's trap runs at once, not after a sleep in front.
if [[ -n $seconds ]]; then sleep "$seconds" & wait $!; exit 0; fi
while :; do sleep 3600 & wait $!; done
