#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when all are present.
#   tools/install-deps.sh           what the game needs to build and run (tools/run-game.sh, the
#                                   README's install and package): no compiler beyond build-essential
#   tools/install-deps.sh --tests   that and what the tests, the fuzz targets, the Debian package
#                                   (cpack -G DEB) and its checks, the content tools and the
#                                   benchmarks add (tools/run-tests.sh)
#   tools/install-deps.sh --bench   as --tests, and the LÖVE anchor the benchmarks run beside ours
#                                   (bench/AnchorRun.h)
#   --list prints the packages of the sets named instead of installing them.
set -euo pipefail
GAME=(
  build-essential cmake pkg-config python3
  liblua5.2-dev libluabind-dev libboost-dev libtinyxml-dev
  libpng-dev zlib1g-dev libjpeg-dev
  libsdl2-dev libsdl2-mixer-dev libsndfile1-dev libx11-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl1 libegl-mesa0
  p7zip-full xdg-utils
)
TESTS=(
  clang libclang-rt-dev lld ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  libfreetype-dev fonts-dejavu-core
  python3-numpy vorbis-tools
  xvfb xauth openbox
  desktop-file-utils appstream lintian
)
BENCH=(love)
PACKAGES=("${GAME[@]}")
list=no
for option in "$@"; do
  case $option in
    --tests) PACKAGES+=("${TESTS[@]}") ;;
    --bench) PACKAGES+=("${TESTS[@]}" "${BENCH[@]}") ;;
    --list) list=yes ;;
    *)
      echo "install-deps: unknown option $option (--tests, --bench, --list)" >&2
      exit 2
      ;;
  esac
done
if [ "$list" = yes ]; then
  printf '%s\n' "${PACKAGES[@]}" | awk '!seen[$0]++'
  exit 0
fi
missing=()
for p in $(printf '%s\n' "${PACKAGES[@]}" | awk '!seen[$0]++'); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
# Another apt or dpkg at work (an automatic update on a fresh machine) holds the package lock: wait
# for it (15 minutes at most) instead of failing at once. apt-get waits for dpkg's lock itself; the
# update is tried again while the package lists' lock is held.
WAIT=(-o DPkg::Lock::Timeout=900)
for try in $(seq 180); do
  if out=$($SUDO apt-get "${WAIT[@]}" update -qq 2>&1); then
    break
  elif [ "$try" -eq 180 ] || ! grep -q "Could not get lock" <<<"$out"; then
    echo "$out" >&2
    exit 1
  fi
  sleep 5
done
DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
