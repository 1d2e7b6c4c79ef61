#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays a match with the installed horde-sim
# from another working folder. Then takes the installed data away: the program must fail,
# which shows that it read the installed data and not the source folder's.
set -euo pipefail
build=$1
cmake=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log"
test -x "$prefix/bin/horde-sim" || { echo "no horde-sim in $prefix/bin"; exit 1; }
test -f "$prefix/share/hidden-horde/assets/scenes/Main_Scene.json" || { echo "no data installed"; exit 1; }

cd "$prefix"
out=$("$prefix/bin/horde-sim" --match --quiet) || { echo "installed horde-sim failed: $out"; exit 1; }
echo "$out"
grep -q '"winner"' <<< "$out" || { echo "no result line"; exit 1; }

rm -rf "$prefix/share/hidden-horde/assets"
if "$prefix/bin/horde-sim" --match --quiet > /dev/null 2>&1; then
  echo "horde-sim played without its installed data: it reads the data from somewhere else"
  exit 1
fi
echo "installed game runs from $prefix"
