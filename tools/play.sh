#!/usr/bin/env bash
# Sets up (packages, build) and starts the desktop game. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
exec "$root/build/app/hidden-horde" "$@"
