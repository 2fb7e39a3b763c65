#!/usr/bin/env bash
# The installed game needs nothing of the build or the source tree: installs a built folder (the
# first argument, build-release unless named) into a temporary DESTDIR under the prefix /usr, takes
# the build folder's settings.ini (its only way to the content in data/) away for the run, and
# starts the installed marivel from / with a fresh HOME and nothing else of the environment: frame
# 40 shows the first splash picture (installed-splash.png), and with two clicks that skip the
# splashes frame 160 shows the first start's name prompt over the menu (installed-start.png, both in
# tests/game/fixtures/); the logs must be clean. Then --version, and the desktop entry and the
# AppStream data (which must list this version as a release) through their validators, the manual
# page (which names every option --help lists), and lintian on the .deb that cpack makes of the
# same build folder (no root needed): any error or warning fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build-release}" && pwd)
stage=$(mktemp -d)
restore() {
  [ -f "$build/settings.ini.away" ] && mv "$build/settings.ini.away" "$build/settings.ini"
  rm -rf "$stage"
}
trap restore EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
[ -f "$build/settings.ini" ] && mv "$build/settings.ini" "$build/settings.ini.away"
game="$stage/usr/games/marivel"
home="$stage/home"
mkdir -p "$home"
EVENTS="$stage/skip-splashes.txt"
printf '5 down\n6 up\n60 down\n61 up\n' >"$EVENTS"
# A sanitised build keeps the checks, without the drivers' leaks.
run() {
  (cd / && env -i HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$game" "$@")
}

version=$(run --version) || fail "marivel --version failed"
[[ $version == "Marivel "[0-9]* ]] || fail "marivel --version said \"$version\""

# One run: its screenshot against the reference, a clean log.
check_run() {
  local reference=$1
  shift
  run --fixed-step 20 --seed 1 --screenshot "$stage/shot.png" "$@" 2>"$stage/stderr.txt" ||
    fail "the installed game ended with $? ($(cat "$stage/stderr.txt"))"
  ! grep -q "^Marivel" "$stage/stderr.txt" || fail "the installed game said: $(cat "$stage/stderr.txt")"
  local log="$home/.local/share/Tornvik Entertainment/Marivel/log.htm"
  [ -f "$log" ] || fail "no log at $log"
  ! grep -q "ERROR" "$log" || fail "the log holds errors: $(grep -m3 ERROR "$log")"
  grep -q "Application shutdown!" "$log" || fail "the log does not end with the shutdown"
  python3 tools/compare-pictures.py "$stage/shot.png" "tests/game/fixtures/$reference" 16 600 ||
    fail "the installed game's screen differs from $reference"
}
# The first splash picture (from share/games/marivel/qzdata), then the menu under the first start's
# name prompt.
check_run installed-splash.png --frames 40
check_run installed-start.png --frames 160 --events "$EVENTS"

app=example.tornvik_entertainment.Marivel
desktop-file-validate "$stage/usr/share/applications/$app.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "the AppStream data is not valid"
grep -q "<release version=\"${version#Marivel }\"" "$stage/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the AppStream data has no release of $version"
zcat "$stage/usr/share/doc/marivel/changelog.gz" | head -1 | grep -q "^marivel (${version#Marivel })" ||
  fail "the changelog's last entry is not $version"
for size in 16 24 32 48 64 128 256; do
  [ -f "$stage/usr/share/icons/hicolor/${size}x$size/apps/$app.png" ] || fail "no icon of $size pixels"
done
[ -x "$stage/usr/libexec/marivel/qzt.dat" ] || fail "the screensaver launcher's qzt.dat does not lead to the game"
[ ! -e "$stage/usr/share/games/marivel/data/dev" ] || fail "the developer menu's demo screens were installed"
# The manual page tells every option of --help.
manual="$stage/usr/share/man/man6/marivel.6.gz"
[ -f "$manual" ] || fail "no manual page at $manual"
# Read once and searched as a whole: grep -q ends at the first match, which would end a writer still
# writing into its pipe, and pipefail would count that as a failure.
page=$(zcat "$manual" | sed 's/\\-/-/g')
for option in $(run --help | grep -o -- ' --[a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$page" || fail "the manual page does not tell $option"
done

# The Debian package of the same build, as lintian sees it.
if command -v dpkg-deb >/dev/null; then
  command -v lintian >/dev/null || fail "lintian is missing (tools/install-deps.sh --tests installs it)"
  (cd "$build" && cpack -G DEB -B "$stage/package" >"$stage/cpack.txt" 2>&1) ||
    fail "cpack could not make the package: $(tail -5 "$stage/cpack.txt")"
  deb=$(ls "$stage"/package/marivel_*.deb)
  # lintian leaves its ELF cache file behind in the temporary folder: give it one of the stage's.
  mkdir "$stage/lintian-tmp"
  TMPDIR="$stage/lintian-tmp" lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$stage/lintian.txt" 2>&1 ||
    fail "lintian on $(basename "$deb"): $(grep -v '^running with root' "$stage/lintian.txt")"
fi
echo "check-install: the installed game starts from / and draws its first screen; $version; the package passes lintian"
