#!/usr/bin/env bash
# Builds the image loader's libFuzzer target (tools/fuzz/build.sh) and runs it on seeds made of the
# demo pictures, the fixtures, PngSuite and its saved inputs (default 60 seconds).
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
# The saved inputs of tests/fuzz/corpus/images (the TGA pictures with a colour map of 2 entries before
# their 2 x 1 pixels, plain and run-length) are seeds too.
build-fuzz/tests/fuzz/fuzz-images -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 "$out" \
  tests/fuzz/corpus/images
