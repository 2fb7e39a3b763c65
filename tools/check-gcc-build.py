#!/usr/bin/python3
"""Builds a tree with gcc, tests and benchmarks on, every target of it, and fails on a failed build, on
any warning, cmake's own at configure time (a message(WARNING), a developer's or a deprecation
warning), the compiler's, the linker's or the build tool's, or on a source the tree compiles more
than once (tools/check-compiled-once.py): our own sources make warnings errors, and this holds
what none of that catches. By default the developer's build of docs/DEVELOPING.md ("Building by
hand") in build-gcc; the cmake options after -- configure another (the test command's: the game's
own options, tools/game-build-options.sh, in build-release, so that its release steps use the same
tree). Ninja's lines of progress are left out of what it prints.

    tools/check-gcc-build.py [--tree DIR] [--jobs N] [-- CMAKE_OPTION...]
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRESS = re.compile(r"^\[\d+/\d+\] ")
WARNING = re.compile(r"\bwarning\b", re.IGNORECASE)
# The head of each of cmake's warnings: "CMake Warning at ...", "CMake Warning (dev) at ...",
# "CMake Deprecation Warning at ...", "CMake Warning:".
CMAKE_WARNING = re.compile(r"^CMake (Deprecation )?Warning\b")


def configure(tree, options):
    """Configures the tree and returns the count of cmake's warnings, each printed whole."""
    # With Ninja, developer and deprecation warnings on; tests and benchmarks on whatever the options
    # say. What cmake tells of its progress goes to its standard output, its warnings and errors to
    # its standard error stream.
    environment = dict(os.environ, CC="gcc", CXX="g++", CMAKE_GENERATOR="Ninja")
    configured = subprocess.run(["cmake", "-Wdev", "-Wdeprecated", "-S", ROOT, "-B", tree, *options, "-DMARIVEL_TESTS=ON",
                                 "-DMARIVEL_BENCH=ON"], env=environment, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, errors="replace")
    told = configured.stderr.splitlines()
    for line in told:
        print(line)
    if configured.returncode:
        sys.exit(f"{tree}: cmake failed")
    if not os.path.exists(os.path.join(tree, "build.ninja")):
        sys.exit(f"{tree} is configured for another build tool than Ninja: remove it")
    # A tree configured before keeps its compiler.
    for found in glob.glob(os.path.join(tree, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(found, encoding="utf-8") as file:
            if 'set(CMAKE_CXX_COMPILER_ID "GNU")' not in file.read():
                sys.exit(f"{tree} is configured with another compiler than gcc: remove it")
    return sum(1 for line in told if CMAKE_WARNING.match(line))


def warned(lines):
    """The lines of a build's output that tell a warning, and the outputs of the steps that told them
    (Ninja prints a step's own output right after its line of progress, which ends with the output)."""
    told = []
    outputs = set()
    output = None
    for line in lines:
        if PROGRESS.match(line):
            output = line.split()[-1]
        elif WARNING.search(line):
            told.append(line)
            if output:
                outputs.add(output)
    return told, outputs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", default=os.path.join(ROOT, "build-gcc"))
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("options", nargs="*", help="cmake options, after --")
    options = parser.parse_args()
    tree = os.path.abspath(options.tree)
    cmake_warnings = configure(tree, options.options)
    compiled_once = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "check-compiled-once.py"), tree])
    # Every step that can be made is made, so that one run tells every failing source.
    built = subprocess.run(["cmake", "--build", tree, "-j", str(options.jobs), "--", "-k", "0"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, errors="replace")
    lines = built.stdout.splitlines()
    for line in lines:
        if not PROGRESS.match(line):
            print(line)
    told, outputs = warned(lines)
    # A step that only warned made its output: gone, it is made again, and warns again, next time.
    for output in outputs:
        path = os.path.join(tree, output)
        if os.path.isfile(path):
            os.remove(path)
    steps = sum(1 for line in lines if PROGRESS.match(line))
    print(f"gcc build of {os.path.relpath(tree, ROOT)}: {cmake_warnings} warnings of cmake's, {steps} steps, "
          f"{'failed' if built.returncode else 'built'}, {len(told)} lines with a warning")
    return 1 if cmake_warnings or compiled_once.returncode or built.returncode or told else 0


if __name__ == "__main__":
    sys.exit(main())
