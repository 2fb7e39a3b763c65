#!/usr/bin/env bash
# Installs what the game needs (tools/install-deps.sh without options: no test tools), builds the
# game and its screensaver launcher in Release (tools/game-build-options.sh: no tests, no benchmarks)
# in build/, the README's install folder, and starts the game on the content in data/. Options go to
# the game, e.g. --frames 120 --screenshot shot.png (marivel --help lists them).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh
source tools/game-build-options.sh
cmake -S . -B build "${GAME_BUILD_OPTIONS[@]}" -DMARIVEL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Marivel marivel-screensaver
# The game finds the content from the build folder (its settings.ini leads to data/); file
# arguments stay relative to the folder the script was called from.
cd "$caller"
exec "$root/build/Marivel" "$@"
