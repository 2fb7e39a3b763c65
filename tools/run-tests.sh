#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test. Each step
# runs whatever failed before it, except the steps that need a build that failed (they are told as
# not run); the command fails at the end, naming the failed steps and those not run. Each step
# tells its time, when it ended, in seconds from the start, and the processor time it took.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests || exit 1
jobs=$(nproc)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The builds and the sound check with their heaps in huge pages where the kernel gives them on
# request: where a page's first touch is dear (a virtual machine), the sound check takes half the
# time and the compilers up to a tenth less. Not the tests: the memory test counts the huge pages of
# the heap as the game ships, in whatever mode the kernel is (tests/game/MemoryRunTest.cpp).
huge_heaps() {
  GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$@"
}
# Everything a test needs is here, so a skipped test fails its program.
export MARIVEL_NO_SKIP=1
# The tests' temporary folders in one of this run's own, further from / than /tmp: a test whose
# result hangs on the temporary folder's path fails here, and whatever a test leaves fails the run.
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir "$run/temporary-folder-of-the-tests"
export TMPDIR=$run/temporary-folder-of-the-tests

began=$SECONDS
failed=()
notRun=()
# The processor time of the children that ended of the shell $1, in seconds (user and system).
children_cpu() {
  local stat
  read -ra stat <"/proc/$1/stat"
  echo $(((stat[15] + stat[16]) / $(getconf CLK_TCK)))
}
step() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS shell=$BASHPID cpu
  cpu=$(children_cpu "$shell")
  "$@" || {
    echo "== $name failed after $((SECONDS - start)) s (at $((SECONDS - began)) s)"
    failed+=("$name")
    return 1
  }
  echo "== $name passed in $((SECONDS - start)) s (at $((SECONDS - began)) s), $(($(children_cpu "$shell") - cpu)) s of processor time"
}
# The steps that need a build that failed.
skip() {
  local name
  for name in "$@"; do
    echo "== $name: not run, its build failed"
    notRun+=("$name")
  done
}

# Steps run beside the ones that follow, for what those leave of the machine: what they tell, and
# which of them failed or were not run, are counted when they are waited for at the end.
besidePids=()
beside() {
  local out=$run/beside-${#besidePids[@]}
  (
    failed=()
    notRun=()
    "$@"
    [ ${#failed[@]} -eq 0 ] || printf '%s\n' "${failed[@]}" >"$out.failed"
    [ ${#notRun[@]} -eq 0 ] || printf '%s\n' "${notRun[@]}" >"$out.not-run"
    touch "$out.done"
  ) >"$out.txt" 2>&1 &
  besidePids+=($!)
}
wait_beside() {
  local i out lines
  for i in "${!besidePids[@]}"; do
    out=$run/beside-$i
    wait "${besidePids[$i]}"
    cat "$out.txt"
    [ -f "$out.done" ] || failed+=("cut off: $(head -1 "$out.txt")")
    [ ! -f "$out.failed" ] || { mapfile -t lines <"$out.failed" && failed+=("${lines[@]}"); }
    [ ! -f "$out.not-run" ] || { mapfile -t lines <"$out.not-run" && notRun+=("${lines[@]}"); }
  done
}

# No merge's conflict marker left in a file (tools/check-conflict-markers.sh).
step "no conflict markers" bash tools/check-conflict-markers.sh

# The two guides within their bounds: ARCHITECTURE's lines at fold -w 95, DEVELOPING's lines,
# paragraphs and sections (tools/check-docs.py).
step "guides within bounds" /usr/bin/python3 tools/check-docs.py

# The sound content: every id's file, the tracks' length, seams, loudness and peaks (Debian's
# python3, which has numpy from the install list), beside the builds.
beside step "sound content" huge_heaps /usr/bin/python3 tools/check-sound.py

# New build folders with Ninja, which compiles a program's sources while the libraries it links are
# still being made.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

# The builds beside the sanitised build and the tests at a lower priority (nice 5, unless the run is
# at a lower one already): those keep three quarters of a processor both want, and these take
# whatever those leave, without waiting behind the other work of the machine as the idle class does.
lower() {
  [ "$(nice)" -ge 5 ] || renice -n 5 -p "$BASHPID" >/dev/null
  "$@"
}

# The game's own build, as the README's commands make it (tools/game-build-options.sh: the shipped
# configuration, pool on, optimised), with gcc in build-release, and in the same tree everything else
# (the tests, their tools and probes, the benchmarks), which changes nothing of the game's build:
# every source of ours compiled with gcc once; a failed build or a warning (cmake's too) fails the step
# (tools/check-gcc-build.py). In that tree the core library's own tests, the game's memory test
# (level 1's entry counted in page faults and huge pages) and its frame tests (each entry a player
# meets replayed quick and slow, frame by frame as its references); then the installed game: the release
# build installed into a temporary DESTDIR as the README's install does, started from / with a fresh
# HOME; the desktop entry, the AppStream data and the manual page validated, and lintian run on the
# .deb cpack makes of it (an error or a warning fails). It takes the release tree's settings.ini away
# for its runs, after the core tests.
source tools/game-build-options.sh
gcc_build() {
  huge_heaps /usr/bin/python3 tools/check-gcc-build.py --tree build-release --jobs "$jobs" -- "${GAME_BUILD_OPTIONS[@]}"
}
gcc_build_and_release() {
  if step "gcc build" gcc_build; then
    step "release core tests" ctest --test-dir build-release -j"$jobs" --output-on-failure -L 'core|memory|frames'
    step "installed game" bash tools/check-install.sh build-release
  else
    skip "release core tests" "installed game"
  fi
}
beside lower gcc_build_and_release

# Every fuzz target built (clang, build-fuzz/) and run for a few seconds; run each script for minutes.
fuzz_targets() {
  bash tools/fuzz-storage.sh 5 && bash tools/fuzz-xml.sh 3 && bash tools/fuzz-images.sh 3
}
beside lower step "fuzz targets" huge_heaps fuzz_targets

# Each source of ours compiled alone, for its syntax, in the edit loop's configuration (each source
# alone, -DMARIVEL_UNITY=OFF, with clang) in build-alone: one that leans on what an earlier source
# of its unity batch included fails. The sources the change from main touches, every source when
# the build's description changed (tools/check-sources-alone.py); about a core-second a source.
sources_alone() {
  CC=clang CXX=clang++ cmake -S . -B build-alone -DMARIVEL_UNITY=OFF -DMARIVEL_TESTS=ON -DMARIVEL_BENCH=ON \
    >/dev/null &&
    /usr/bin/python3 tools/check-sources-alone.py --changed-since auto --jobs "$jobs" build-alone
}
beside lower step "sources alone" sources_alone

# Sanitised build with the pool off, so AddressSanitizer sees every object.
# A library or a test program a unity batch (the default): CI builds from scratch. A new tree with clang, which
# compiles it with half of gcc's work (the game's own build above is gcc's); one configured before
# keeps its compiler (told another, cmake would drop the options given here). Each source compiled
# once, as in the gcc build (tools/check-compiled-once.py).
build_test() {
  CC=clang CXX=clang++ cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARIVEL_SANITIZE=ON \
    -DMARIVEL_NO_POOL=ON -DMARIVEL_BENCH=OFF -DMARIVEL_DEBUG_INFO=lines >/dev/null &&
    /usr/bin/python3 tools/check-compiled-once.py build-test &&
    huge_heaps cmake --build build-test -j"$jobs"
}
# One test more than the processors: the tests that wait (the sound recorded in real time, the
# desktop's window managers) leave theirs to another.
if step "sanitised build" build_test; then
  step "tests" ctest --test-dir build-test -j"$((jobs + 1))" --output-on-failure --timeout 1800
else
  skip "tests"
fi

wait_beside

# What the tests and the other steps left in the temporary folder.
left_behind() {
  local left
  left=$(ls -A "$TMPDIR")
  [ -z "$left" ] || {
    echo "left in the temporary folder:" $left
    return 1
  }
}
step "temporary folder empty" left_behind

if [ ${#failed[@]} -gt 0 ] || [ ${#notRun[@]} -gt 0 ]; then
  [ ${#failed[@]} -eq 0 ] || printf 'failed: %s\n' "${failed[@]}"
  [ ${#notRun[@]} -eq 0 ] || printf 'not run: %s\n' "${notRun[@]}"
  exit 1
fi
echo "all steps passed in $((SECONDS - began)) s, $(children_cpu $$) s of processor time"
