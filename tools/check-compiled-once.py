#!/usr/bin/python3
"""Fails when a build tree compiles one of its sources more than once, or when a source of ours
#includes another source (a .c or .cpp file, directly or through our headers): a source that several
programs use goes into a library they link. Reads the tree's compile_commands.json (cmake writes it
at configure time); a unity batch counts as the sources it includes, and a source counts once for
each output whose compile includes it.

    tools/check-compiled-once.py TREE...
"""
import collections
import functools
import json
import os
import re
import shlex
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = re.compile(r"\.(?:c|cc|cpp|cxx)$")
# A batch's line: cmake's own (#include "/path/a.cpp") or marivel_unity_sources' (cmake/Marivel.cmake).
INCLUDED_SOURCE = re.compile(r'^\s*#\s*include\s*"([^"]+\.(?:c|cc|cpp|cxx))"\s*$', re.MULTILINE)
# Any quoted include, for the sources and headers of ours a compile reads.
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def include_folders(command):
    """The folders a compile looks in for quoted includes (-iquote and -I), in order."""
    words = command.get("arguments") or shlex.split(command.get("command", ""))
    folders = []
    for i, word in enumerate(words):
        for flag in ("-iquote", "-I"):
            if word == flag and i + 1 < len(words):
                folders.append(words[i + 1])
            elif word.startswith(flag) and len(word) > len(flag):
                folders.append(word[len(flag):])
    return tuple(os.path.normpath(os.path.join(command["directory"], folder)) for folder in folders)


@functools.lru_cache(maxsize=None)
def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return ""


@functools.lru_cache(maxsize=None)
def sources_included(path, folders):
    """The sources of ours that the file includes, directly or through headers of ours: (source,
    the file of ours that includes it) pairs."""
    found = set()
    seen = {path}
    todo = [path]
    while todo:
        including = todo.pop()
        for name in QUOTED_INCLUDE.findall(read(including)):
            for folder in (os.path.dirname(including),) + folders:
                candidate = os.path.normpath(os.path.join(folder, name))
                if os.path.isfile(candidate):
                    break
            else:
                continue
            # Only our own files: a library's headers are not read.
            if not candidate.startswith(ROOT + os.sep) or candidate in seen:
                continue
            seen.add(candidate)
            if SOURCE.search(candidate):
                found.add((candidate, including))
            todo.append(candidate)
    return frozenset(found)


def compiled_sources(tree):
    """Each source the tree compiles, with the outputs it is compiled into, and the sources that a
    source of ours includes (with the file that includes each)."""
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as file:
        commands = json.load(file)
    outputs = collections.defaultdict(list)
    included = set()
    for command in commands:
        compiled = os.path.normpath(os.path.join(command["directory"], command["file"]))
        sources = [compiled]
        # Only a file the build made can be a batch (made at configure time; others at build time).
        if compiled.startswith(os.path.abspath(tree) + os.sep) and os.path.isfile(compiled):
            batched = INCLUDED_SOURCE.findall(read(compiled))
            if batched:
                sources = [os.path.normpath(os.path.join(os.path.dirname(compiled), path)) for path in batched]
        output = re.search(r"\s-o\s+(\S+)", command.get("command", ""))
        made = output.group(1) if output else compiled
        folders = include_folders(command)
        inside = set()
        for source in sources:
            for pair in sources_included(source, folders):
                included.add(pair)
                inside.add(pair[0])
        for source in set(sources) | inside:
            outputs[source].append(made)
    return outputs, included


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    failed = False
    for tree in sys.argv[1:]:
        outputs, included = compiled_sources(tree)
        twice = {source: made for source, made in outputs.items() if len(made) > 1}
        for source, made in sorted(twice.items()):
            print(f"{source}: compiled {len(made)} times, into {', '.join(sorted(made))}")
        for source, including in sorted(included):
            print(f"{source}: a source #included by {including}; put it into a library instead")
        print(f"{tree}: {len(outputs)} sources, {len(twice)} compiled more than once, "
              f"{len(included)} #included by another file")
        failed = failed or bool(twice) or bool(included)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
