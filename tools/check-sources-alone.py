#!/usr/bin/python3
"""Compiles each source of a build tree alone, as a build without unity batches would
(-DMARIVEL_UNITY=OFF), for its syntax only: a source that leans on what an earlier source of its
batch included fails here, whatever batches the tree has. Reads the tree's compile_commands.json
(a unity batch stands for the sources it includes); the tree's compiler and options, without its
outputs. About a core-second a source: run it by hand, not in CI.

    tools/check-sources-alone.py [--jobs N] TREE
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# A batch's line: cmake's own (#include "/path/a.cpp") or marivel_unity_sources' (cmake/Marivel.cmake).
INCLUDED_SOURCE = re.compile(r'^\s*#\s*include\s*"([^"]+\.(?:c|cc|cpp|cxx))"\s*$', re.MULTILINE)
# Options that name what a compile writes.
WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
ALONE = {"-c", "-MD", "-MMD"}


def commands(tree):
    """(source, directory, arguments for its syntax alone) for each source the tree compiles."""
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as file:
        entries = json.load(file)
    found = {}
    for entry in entries:
        compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        words = entry.get("arguments") or shlex.split(entry["command"])
        options = []
        skip = False
        for word in words[1:]:
            if skip:
                skip = False
            elif word in WITH_VALUE:
                skip = True
            elif word not in ALONE and word != entry["file"] and word != compiled:
                options.append(word)
        sources = [compiled]
        if compiled.startswith(os.path.abspath(tree) + os.sep) and os.path.isfile(compiled):
            with open(compiled, encoding="utf-8", errors="replace") as file:
                batched = INCLUDED_SOURCE.findall(file.read())
            if batched:
                sources = [os.path.normpath(os.path.join(os.path.dirname(compiled), path)) for path in batched]
        for source in sources:
            found.setdefault(source, (entry["directory"], [words[0], *options, "-fsyntax-only", source]))
    return sorted((source, *found[source]) for source in found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("tree")
    options = parser.parse_args()

    def check(job):
        source, directory, arguments = job
        done = subprocess.run(arguments, cwd=directory, capture_output=True, text=True, errors="replace")
        return source, done.returncode, done.stderr

    failed = 0
    jobs = commands(options.tree)
    with ThreadPoolExecutor(options.jobs) as pool:
        for source, code, told in pool.map(check, jobs):
            if code != 0:
                failed += 1
                print(f"{source}: does not compile alone\n{told}")
    print(f"{options.tree}: {len(jobs)} sources, {failed} that do not compile alone")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
