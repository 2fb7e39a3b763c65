#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test. Each step
# runs whatever failed before it, except the steps that need a build that failed (they are told as
# not run); the command fails at the end, naming the failed steps and those not run.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests || exit 1
jobs=$(nproc)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
notRun=()
step() {
  local name=$1
  shift
  echo "== $name"
  "$@" || {
    failed+=("$name")
    return 1
  }
}
# The steps that need a build that failed.
skip() {
  local name
  for name in "$@"; do
    echo "== $name: not run, its build failed"
    notRun+=("$name")
  done
}

# The sound content: every id's file, the tracks' length, seams, loudness and peaks (Debian's
# python3, which has numpy from the install list).
step "sound content" /usr/bin/python3 tools/check-sound.py

# Sanitised build with the pool off, so AddressSanitizer sees every object.
# Precompiled test headers: CI has no ccache, so each test source is parsed once per program.
build_test() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARIVEL_SANITIZE=ON -DMARIVEL_NO_POOL=ON \
    -DMARIVEL_BENCH=OFF -DMARIVEL_DEBUG_INFO=lines -DMARIVEL_PCH=ON >/dev/null &&
    cmake --build build-test -j"$jobs"
}
if step "sanitised build" build_test; then
  step "tests" ctest --test-dir build-test -j"$jobs" --output-on-failure --timeout 1800
  # The installed game on its own: installed from the sanitised tree into a temporary DESTDIR,
  # started from / with a fresh HOME; the desktop entry, the AppStream data and the manual page
  # validated, and lintian run on the .deb cpack makes of it (an error or a warning fails).
  step "installed game" bash tools/check-install.sh build-test
else
  skip "tests" "installed game"
fi
# The persistent storage's fuzz target for a few seconds (run tools/fuzz-storage.sh for minutes).
step "storage fuzz" bash tools/fuzz-storage.sh 5

# The shipped configuration (pool on, optimised) for the core library's own tests.
build_release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DMARIVEL_BENCH=ON >/dev/null &&
    cmake --build build-release -j"$jobs" --target test_core
}
if step "release build" build_release; then
  step "release core tests" ctest --test-dir build-release -j"$jobs" --output-on-failure -L core
else
  skip "release core tests"
fi

if [ ${#failed[@]} -gt 0 ] || [ ${#notRun[@]} -gt 0 ]; then
  [ ${#failed[@]} -eq 0 ] || printf 'failed: %s\n' "${failed[@]}"
  [ ${#notRun[@]} -eq 0 ] || printf 'not run: %s\n' "${notRun[@]}"
  exit 1
fi
echo "all steps passed"
