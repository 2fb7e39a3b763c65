#!/usr/bin/env bash
# The Debian package from end to end, as root on a machine without marivel installed: builds the
# game in Release (build-deb/, prefix /usr), makes the .deb with CPack, installs it with dpkg -i,
# starts the installed game headless from /tmp with a fresh HOME (splashes skipped, the screenshot
# of frame 160 must match tests/game/fixtures/installed-start.png, the log must be clean), validates
# the installed desktop entry and AppStream data, and removes the package with dpkg -r, after which
# none of its files or folders may be left. Not part of the CI run (it needs root and changes the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "$(id -u)" -eq 0 ] || { echo "check-deb: run as root (it installs the package)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' marivel 2>/dev/null | grep -q "install ok installed"; then
  echo "check-deb: a marivel package is installed already; remove it first" >&2
  exit 1
fi
build=build-deb
source tools/game-build-options.sh
cmake -S . -B "$build" "${GAME_BUILD_OPTIONS[@]}" -DMARIVEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j4 --target Marivel marivel-screensaver
rm -f "$build"/marivel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/marivel_*.deb)
work=$(mktemp -d)
installed=0
finish() {
  [ "$installed" -eq 1 ] && dpkg -r marivel >/dev/null 2>&1
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "check-deb: $*" >&2
  exit 1
}

# What the package holds: its files and the folders that only it makes.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^/*$' >"$work/paths.txt"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done <"$work/paths.txt" >"$work/new.txt"

dpkg -i "$deb" >/dev/null
installed=1
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || fail "dpkg -i left out $path"
done <"$work/paths.txt"

home="$work/home"
mkdir -p "$home"
EVENTS="$work/skip-splashes.txt"
printf '5 down\n6 up\n60 down\n61 up\n' >"$EVENTS"
(cd /tmp && env -i HOME="$home" PATH=/usr/games:/usr/bin:/bin SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  marivel --frames 160 --fixed-step 20 --seed 1 --events "$EVENTS" --screenshot "$work/shot.png" 2>"$work/stderr.txt") ||
  fail "the installed game ended with $? ($(cat "$work/stderr.txt"))"
log="$home/.local/share/Tornvik Entertainment/Marivel/log.htm"
! grep -q "ERROR" "$log" || fail "the log holds errors: $(grep -m3 ERROR "$log")"
python3 tools/compare-pictures.py "$work/shot.png" tests/game/fixtures/installed-start.png 16 600 ||
  fail "the installed game's first screen differs"
version=$(/usr/games/marivel --version)
app=example.tornvik_entertainment.Marivel
desktop-file-validate "/usr/share/applications/$app.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "/usr/share/metainfo/$app.metainfo.xml" >/dev/null || fail "the AppStream data is not valid"
size=$(stat -c %s "$deb")
files=$(wc -l <"$work/paths.txt")

dpkg -r marivel >/dev/null
installed=0
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then fail "dpkg -r left $path"; fi
done <"$work/new.txt"
echo "check-deb: $(basename "$deb") ($size bytes, $files paths) installs, starts from /tmp as $version and is removed whole"
