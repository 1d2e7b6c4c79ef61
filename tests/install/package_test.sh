#!/usr/bin/env bash
# Builds the Debian package, looks at what it holds and how, unpacks it into a temporary root
# with dpkg-deb -x and runs the three programs from there: their versions, a match of
# horde-sim, horde-rooms on 127.0.0.1 (a free port) until SIGTERM, and a few frames of the
# game on SDL's dummy drivers with a PNG screenshot. Nothing is installed on the machine.
set -euo pipefail
source_dir=$1
version=$2
work=$(mktemp -d)
rooms_pid=
cleanup() {
  if [ -n "$rooms_pid" ]; then kill "$rooms_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

deb=$(bash "$source_dir/tools/package.sh" "$work/out" | tail -n 1)
test -f "$deb" || fail "tools/package.sh made no package ($deb)"
echo "package: $deb"

# The control fields: name, the project's version, the runtime libraries and the font.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hidden-horde ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), project version $version"
depends=$(field Depends)
echo "Depends: $depends"
for library in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 librsvg2-2 libcairo2 libsqlite3-0 libssl3 \
  libstdc++6 libc6 fonts-dejavu-core; do
  grep -q "\b$library\b" <<< "$depends" || fail "Depends lacks $library"
done

# Each file where Debian expects it, with its owner and mode.
listing=$(dpkg-deb -c "$deb")
expect_entry() {  # mode path
  grep -Eq "^$1 root/root .* \./$2\$" <<< "$listing" || fail "no $2 with mode $1 owned by root in the package"
}
expect_entry '-rwxr-xr-x' 'usr/bin/hidden-horde'
expect_entry '-rwxr-xr-x' 'usr/bin/horde-sim'
expect_entry '-rwxr-xr-x' 'usr/bin/horde-rooms'
expect_entry '-rwxr-xr-x' 'usr/bin/horde-bot'
expect_entry '-rw-r--r--' 'usr/share/hidden-horde/assets/scenes/Main_Scene.json'
expect_entry '-rw-r--r--' 'usr/share/applications/hidden-horde.desktop'
expect_entry '-rw-r--r--' 'usr/share/icons/hicolor/scalable/apps/hidden-horde.svg'
expect_entry '-rw-r--r--' 'usr/share/man/man6/hidden-horde.6.gz'
expect_entry '-rw-r--r--' 'usr/share/man/man6/horde-sim.6.gz'
expect_entry '-rw-r--r--' 'usr/share/man/man6/horde-bot.6.gz'
expect_entry '-rw-r--r--' 'usr/share/man/man8/horde-rooms.8.gz'
expect_entry '-rw-r--r--' 'usr/lib/systemd/system/horde-rooms.service'
expect_entry '-rw-------' 'etc/horde-rooms/settings.json'
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/horde-rooms/settings.json ||
  fail "the service's settings are not a conffile"

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin

# The menu entry starts the program by name with the installed icon; the unit runs the
# installed service as a dynamic user with its settings handed over as a credential.
desktop=$root/usr/share/applications/hidden-horde.desktop
grep -qx 'Exec=hidden-horde' "$desktop" || fail "desktop entry does not start hidden-horde"
grep -qx 'Icon=hidden-horde' "$desktop" || fail "desktop entry names another icon"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop"; fi
unit=$root/usr/lib/systemd/system/horde-rooms.service
for line in 'DynamicUser=yes' 'StateDirectory=horde-rooms' 'ConfigurationDirectory=horde-rooms' \
  'LoadCredential=settings.json:/etc/horde-rooms/settings.json' \
  'ExecStart=/usr/bin/horde-rooms --config %d/settings.json'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks: $line"
done
for page in man6/hidden-horde.6 man6/horde-sim.6 man6/horde-bot.6 man8/horde-rooms.8; do
  text=$(gzip -dc "$root/usr/share/man/$page.gz") || fail "$page.gz is not gzip"
  grep -q "^\.TH .*\"Hidden Horde $version\"" <<< "$text" || fail "$page does not carry the version $version"
done

# The programs, run from the unpacked root with an empty home: nothing of this machine's
# settings or of the source folder's data is used.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
cd "$work"
for program in hidden-horde horde-sim horde-rooms; do
  out=$("$bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version says \"$out\""
done

result=$("$bin/horde-sim" --match --quiet --seed 3) || fail "horde-sim --match failed: $result"
grep -q '"winner"' <<< "$result" || fail "horde-sim printed no result: $result"

# The placeholder keys of the packaged settings are refused: no built-in secret can serve.
if "$bin/horde-rooms" --config "$root/etc/horde-rooms/settings.json" --port 0 > "$work/refused.log" 2>&1; then
  fail "horde-rooms started with the packaged placeholder keys"
fi
grep -q 'appKey must be 64 hexadecimal characters' "$work/refused.log" || fail "$(cat "$work/refused.log")"

"$bin/horde-rooms" --listen 127.0.0.1 --port 0 --config "$work/rooms.json" > "$work/rooms.log" 2>&1 &
rooms_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on 127\.0\.0\.1:[0-9]' "$work/rooms.log" && break
  kill -0 "$rooms_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q 'listening on 127\.0\.0\.1:[0-9]' "$work/rooms.log" || fail "horde-rooms did not listen: $(cat "$work/rooms.log")"
[ "$(stat -c %a "$work/rooms.json")" = 600 ] || fail "the settings made on first start are not 0600"
kill -TERM "$rooms_pid"
status=0
wait "$rooms_pid" || status=$?
rooms_pid=
[ "$status" -eq 0 ] || fail "horde-rooms exited $status on SIGTERM: $(cat "$work/rooms.log")"
grep -q 'stopping on SIGTERM' "$work/rooms.log" || fail "horde-rooms did not stop on SIGTERM"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin/hidden-horde" --frames 5 --scene Main_Scene \
  --screenshot "$work/shot.png" || fail "hidden-horde failed on the dummy drivers"
if command -v file > /dev/null; then
  file -b "$work/shot.png" | grep -q '^PNG image data' || fail "the screenshot is not a PNG: $(file -b "$work/shot.png")"
fi
echo "the package $(basename "$deb") installs and runs"
