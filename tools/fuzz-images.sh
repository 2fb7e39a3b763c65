#!/usr/bin/env bash
# Builds the image loader's libFuzzer target (tools/fuzz/build.sh) and runs it on seeds made of the
# demo pictures, the fixtures and PngSuite (default 60 seconds).
# Usage: tools/fuzz-images.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/fuzz/build.sh images
out=build-fuzz/images-corpus
mkdir -p "$out"
# Seeds: each picture behind its format byte.
i=0
for f in data/textures/*.png tests/shell/fixtures/images/pngsuite/*.png; do
  { printf '\x00'; cat "$f"; } >"$out/png$i"; i=$((i + 1))
done
for f in data/textures/*.jpg tests/shell/fixtures/images/*.jpg; do
  { printf '\x01'; cat "$f"; } >"$out/jpg$i"; i=$((i + 1))
done
for f in data/textures/*.tga; do
  { printf '\x02'; cat "$f"; } >"$out/tga$i"; i=$((i + 1))
done
# TGA pictures with a colour map of 2 entries before their 2 x 1 pixels, plain and run-length, the
# second closed by the footer of the format's second version.
tga_map='\x00\x01%b\x00\x00\x02\x00\x18\x00\x00\x00\x00\x02\x00\x01\x00\x18\x00\x11\x12\x13\x21\x22\x23'
printf "\x02$tga_map" '\x02' >"$out/tga-map-raw"
printf '\x01\x02\x03\x04\x05\x06' >>"$out/tga-map-raw"
printf "\x02$tga_map" '\x0a' >"$out/tga-map-rle"
printf '\x81\x01\x02\x03\x00\x00\x00\x00\x00\x00\x00\x00TRUEVISION-XFILE.\x00' >>"$out/tga-map-rle"
build-fuzz/tests/fuzz/fuzz-images -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 "$out"
