#!/usr/bin/env bash
# Installs every Debian package the project needs; does nothing when all are present. With --bench,
# also what the benchmarks run beside ours (the LÖVE anchor of bench/AnchorRun.h).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.2-dev libluabind-dev libboost-dev
  libtinyxml-dev libpugixml-dev
  libpng-dev zlib1g-dev libjpeg-dev
  libfreetype-dev fonts-dejavu-core
  libsdl2-dev libsdl2-mixer-dev libsndfile1-dev libx11-dev
  libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0
  p7zip-full python3 python3-numpy vorbis-tools
  xvfb xauth openbox
  xdg-utils
  desktop-file-utils appstream lintian
)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(love)
fi
missing=()
for p in "${PACKAGES[@]}"; do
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
