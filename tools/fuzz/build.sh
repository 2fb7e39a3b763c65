#!/usr/bin/env bash
# Builds fuzz targets of tests/fuzz with clang and libFuzzer in build-fuzz/ (the pool off, every
# library instrumented, a library a unity batch): tools/fuzz/build.sh storage images ... makes
# build-fuzz/tests/fuzz/fuzz-<name>.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMARIVEL_FUZZ=ON \
  -DMARIVEL_NO_POOL=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARIVEL_DEBUG_INFO=lines -DMARIVEL_UNITY_BATCH=0 >/dev/null
targets=()
for name in "$@"; do targets+=("fuzz-$name"); done
cmake --build build-fuzz -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" >/dev/null
