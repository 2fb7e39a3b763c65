#!/usr/bin/env bash
# Builds the persistent storage's libFuzzer target (tools/fuzz/build.sh) and runs it: each input is
# a Storage.xml, loaded, saved, loaded again and compared. New inputs that widen the coverage go to
# build-fuzz/storage-corpus; a finding is written as build-fuzz/crash-* (or leak-*, timeout-*)
# and makes the script fail. CI runs it for a few seconds; run it for minutes by hand.
# Usage: tools/fuzz-storage.sh [seconds] [jobs]   (default 60 seconds, one job)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
bash tools/fuzz/build.sh storage
mkdir -p build-fuzz/storage-corpus
# Run from the output folder, where parallel jobs put their fuzz-N.log. stderr is closed: every
# refused input says there where its file was kept (findings are still reported).
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
cd build-fuzz
tests/fuzz/fuzz-storage -max_total_time="$seconds" "${parallel[@]}" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
  -close_fd_mask=2 -dict=../tests/fuzz/xml.dict storage-corpus ../tests/fuzz/corpus/storage
