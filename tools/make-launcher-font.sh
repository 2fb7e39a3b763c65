#!/usr/bin/env bash
# Builds the font generator and writes the screensaver launcher's font, screensaver/OptionsFont.bin.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++17 -O2 -Wall -Wextra -o "$out/make-launcher-font" tools/launcher-font/MakeLauncherFont.cpp \
  $(pkg-config --cflags --libs freetype2)
"$out/make-launcher-font" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf screensaver/OptionsFont.bin
