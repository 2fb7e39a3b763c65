#!/usr/bin/python3
"""The developer's build of docs/DEVELOPING.md ("Building by hand": gcc, tests and benchmarks on,
everything else as it comes) compiles without a warning, for what no other gcc build of the test
command compiles: the test programs, their support and tools, the probes and the benchmarks, each
source with the flags and warnings of that build. Configured in a folder of its own (build-gcc
unless told); compiled without debug information and linked into nothing, which changes no warning.
The libraries and the two programs are left to the test command's release build, which compiles
them with gcc as the README's commands do.

    tools/check-gcc-build.py [--tree DIR] [--jobs N]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Objects of the libraries (marivel_<layer>) and of the game and launcher programs.
RELEASE_BUILT = re.compile(r"^(?!tests/)[^/]+/CMakeFiles/(marivel_[a-z0-9_]+|Marivel|marivel-screensaver)\.dir/")


def configure(tree):
    # With Ninja, which tells the commands that make the generated sources.
    environment = dict(os.environ, CC="gcc", CXX="g++", CMAKE_GENERATOR="Ninja")
    subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-DMARIVEL_TESTS=ON", "-DMARIVEL_BENCH=ON"],
                   env=environment, stdout=subprocess.DEVNULL, check=True)
    if not os.path.exists(os.path.join(tree, "build.ninja")):
        sys.exit(f"{tree} is configured for another build tool than Ninja: remove it")
    # A tree configured before keeps its compiler.
    for found in glob.glob(os.path.join(tree, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(found, encoding="utf-8") as file:
            if 'set(CMAKE_CXX_COMPILER_ID "GNU")' not in file.read():
                sys.exit(f"{tree} is configured with another compiler than gcc: remove it")


def compile_commands(tree):
    """(source, folder, arguments) of every source to compile, its object not written."""
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as file:
        entries = json.load(file)
    commands = []
    for entry in entries:
        arguments = shlex.split(entry["command"])
        at = arguments.index("-o")
        if RELEASE_BUILT.match(arguments[at + 1]):
            continue
        del arguments[at:at + 2]
        commands.append((entry["file"], entry["directory"], arguments + ["-g0", "-pipe", "-o", os.devnull]))
    return commands


def run(command):
    source, folder, arguments = command
    done = subprocess.run(arguments, cwd=folder, capture_output=True, text=True)
    return source, done.returncode, done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", default=os.path.join(ROOT, "build-gcc"))
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()
    tree = os.path.abspath(options.tree)
    configure(tree)
    commands = compile_commands(tree)
    if not commands:
        sys.exit("no test or benchmark sources in " + tree)
    # Sources made at build time (the content checker's table of messages), made anew by their own
    # commands only: a build of them would make the libraries first.
    targets = subprocess.run(["ninja", "-C", tree, "-t", "targets", "all"], capture_output=True, text=True,
                             check=True).stdout
    made = {line.rsplit(": ", 1)[0] for line in targets.splitlines() if line.endswith(": CUSTOM_COMMAND")}
    for source in sorted({os.path.relpath(source, tree) for source, _, _ in commands} & made):
        lines = subprocess.run(["ninja", "-C", tree, "-t", "commands", "-s", source], capture_output=True,
                               text=True, check=True).stdout
        for line in lines.splitlines():
            subprocess.run(["/bin/sh", "-c", line], stdout=subprocess.DEVNULL, check=True)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for source, status, output in pool.map(run, commands):
            if status != 0 or output:
                print(f"{os.path.relpath(source, ROOT)}:\n{output}", end="" if output.endswith("\n") else "\n")
            failed += status != 0
    print(f"{len(commands)} sources compiled with gcc, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
