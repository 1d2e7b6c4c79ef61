#!/usr/bin/env bash
# Measures the room service as a cluster (tools/cluster.sh): moves relayed by one node and by
# NODES nodes together, each node on a core of its own and each loaded by its own generator
# (players spread over the nodes, as the game's server list spreads them), and the time of a
# room search with LOBBY_ROOMS open rooms in the lobby. Prints what docs/scale.md quotes.
# Bounded: well under a minute.
#
#   bench/rooms/cluster.sh [BUILD_DIR]   (needs horde-rooms, horde-rooms-load, horde-rooms-lobby
#                                        and redis-server)
#
# NODES (4), NODE_CORES ("2 3 4 5"), LOAD_CORES ("6-13"), ROOMS per node (500), MOVES per
# room (200), LOAD_THREADS per generator (2), LOBBY_ROOMS (20000), SEARCHES (1000).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
load=$build/bench/rooms/horde-rooms-load
lobby=$build/bench/rooms/horde-rooms-lobby
export HORDE_ROOMS=$build/rooms/horde-rooms
[[ -x $HORDE_ROOMS && -x $load && -x $lobby ]] || { echo "build horde-rooms, horde-rooms-load and horde-rooms-lobby first" >&2; exit 1; }
command -v redis-cli > /dev/null || { echo "redis-cli is missing (apt-get install redis-server)" >&2; exit 1; }
nodes=${NODES:-4}
export NODE_CORES=${NODE_CORES:-"2 3 4 5"}
loadCores=${LOAD_CORES:-"6-13"}
rooms=${ROOMS:-500} moves=${MOVES:-200} threads=${LOAD_THREADS:-2} lobbyRooms=${LOBBY_ROOMS:-20000} searches=${SEARCHES:-1000}
# The bench plays far faster than a person: the per-connection rate bound is lifted.
export SETTINGS='"requestsPerSecond": 1000000, "requestBurst": 1000000, "maxConnections": 30000'
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
cluster=''
stopCluster() { if [[ -n $cluster ]]; then kill -TERM "$cluster" 2>/dev/null || true; wait "$cluster" 2>/dev/null || true; fi; cluster=''; }
trap 'stopCluster; rm -rf "$work"' EXIT
first=$((20001 + RANDOM % 9000))

# startCluster N: the cluster's folder is $work/cN, its first node on $first.
startCluster() {
  CLUSTER_DIR=$work/c$1 bash "$root/tools/cluster.sh" "$1" --port "$first" --for 600 > "$work/c$1.out" 2>&1 &
  cluster=$!
  for _ in $(seq 200); do grep -q "nodes ready" "$work/c$1.out" 2>/dev/null && return 0; sleep 0.1; done
  cat "$work/c$1.out" >&2
  exit 1
}
nodePid() { pgrep -f "horde-rooms --config $work/c$1/node$2.json"; }

# relay N: every node of a cluster of N loaded at once; the sum of their moves per second.
relay() {
  local n=$1 i total=0
  startCluster "$n"
  for i in $(seq "$n"); do
    taskset -c "$loadCores" "$load" --settings "$work/c$n/node$i.json" --server-pid "$(nodePid "$n" "$i")" \
      --port $((first + i - 1)) --rooms "$rooms" --moves "$moves" --threads "$threads" > "$work/relay$n.$i" 2>&1 &
  done
  wait $(jobs -p | grep -v "^$cluster\$") 2>/dev/null || true
  for i in $(seq "$n"); do
    local rate
    rate=$(sed -n 's/^relayed moves: .* = \([0-9]*\) per second$/\1/p' "$work/relay$n.$i")
    [[ -n $rate ]] || { echo "node $i of $n reported no moves:" >&2; cat "$work/relay$n.$i" >&2; rate=0; }
    echo "  node $i: $rate moves/s, relay latency $(grep -o 'p99 [0-9]* us' "$work/relay$n.$i" | head -1)," \
      "server $(grep -o '[0-9.]*% of a core' "$work/relay$n.$i" | head -1)"
    total=$((total + rate))
  done
  stopCluster
  echo "$total" > "$work/total$n"
}

echo "== load: $(uptime | sed 's/.*load average/load average/')"
echo "== relay: one node, $rooms rooms of $moves moves"
relay 1
echo "== relay: $nodes nodes at once, $rooms rooms of $moves moves on each"
relay "$nodes"
one=$(cat "$work/total1") all=$(cat "$work/total$nodes")
echo "one node: $one moves/s; $nodes nodes: $all moves/s = $(awk -v a="$all" -v o="$one" 'BEGIN { printf "%.2f", o ? a / o : 0 }') x"

echo "== lobby: a search of node 1 with $lobbyRooms open rooms of another node listed"
startCluster 2
redisPort=$((first - 1))
redis-cli -p "$redisPort" SET hr:node:9 127.0.0.1:1 PX 600000 > /dev/null
now=$(date +%s%3N)
for k in $(seq "$lobbyRooms"); do
  printf 'HSET hr:room:n9-%d name Room%d owner Owner#%d maxUsers 2 turnTime 30 users 1 fair 0 created %d\n' \
    "$k" "$k" "$k" $((now + k))
  printf 'ZADD hr:rooms %d n9-%d\n' $((now + k)) "$k"
done | redis-cli -p "$redisPort" > /dev/null
echo "  rooms listed in Redis: $(redis-cli -p "$redisPort" ZCARD hr:rooms)"
taskset -c "$loadCores" "$lobby" --settings "$work/c2/node1.json" --port "$first" --searches "$searches" | sed 's/^/  /'
stopCluster
