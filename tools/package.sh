#!/usr/bin/env bash
# Builds the Debian package of the game: the three programs (Release), their data, the menu
# entry, the manual pages and the room service's systemd unit, as one .deb made by cpack.
#
#   bash tools/package.sh [OUTPUT_FOLDER]
#
# The package goes to OUTPUT_FOLDER (default: the package build folder) and its path is the
# last line printed. The build folder is $HORDE_PACKAGE_BUILD (default build-package/); a
# second run only rebuilds what changed. Warnings stay warnings unless HORDE_WERROR=ON.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${HORDE_PACKAGE_BUILD:-$root/build-package}
out=${1:-$build}
jobs=${HORDE_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DHORDE_INSTALL_SERVICE=ON -DHORDE_WERROR="${HORDE_WERROR:-OFF}" -DHORDE_SKIP="tests;bench" >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls -t "$out"/hidden-horde_*.deb | head -n 1
