#!/usr/bin/env bash
# Builds the XML reader's libFuzzer target (tools/fuzz/build.sh) and runs it on its corpus.
# Usage: tools/fuzz-xml.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/fuzz/build.sh xml_reader
out=build-fuzz/xml_reader-corpus
mkdir -p "$out"
build-fuzz/tests/fuzz/fuzz-xml_reader -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/xml.dict "$out" tests/fuzz/corpus/xml_reader
