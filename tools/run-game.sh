#!/usr/bin/env bash
# Installs what the game needs (tools/install-deps.sh without options: no test tools), builds the
# game and its screensaver launcher in Release (no tests, no benchmarks) in build/, the README's
# install folder, and starts the game on the content in data/. Options go to the game, e.g.
# --frames 120 --screenshot shot.png (marivel --help lists them).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMARIVEL_TESTS=OFF -DMARIVEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Marivel marivel-screensaver
# The game finds the content from the build folder (its settings.ini leads to data/); file
# arguments stay relative to the folder the script was called from.
cd "$caller"
exec "$root/build/Marivel" "$@"
