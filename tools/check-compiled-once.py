#!/usr/bin/python3
"""Fails when a build tree compiles one of its sources more than once: a source that several programs
use goes into a library they link. Reads the tree's compile_commands.json (cmake writes it at
configure time); a unity batch counts as the sources it includes.

    tools/check-compiled-once.py TREE...
"""
import collections
import json
import os
import re
import sys

# A batch's line: cmake's own (#include "/path/a.cpp") or marivel_unity_sources' (cmake/Marivel.cmake).
INCLUDED_SOURCE = re.compile(r'^\s*#\s*include\s*"([^"]+\.(?:c|cc|cpp|cxx))"\s*$', re.MULTILINE)


def compiled_sources(tree):
    """Each source the tree compiles, with the outputs it is compiled into."""
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as file:
        commands = json.load(file)
    outputs = collections.defaultdict(list)
    for command in commands:
        compiled = os.path.normpath(os.path.join(command["directory"], command["file"]))
        sources = [compiled]
        # Only a file the build made can be a batch (made at configure time; others at build time).
        if compiled.startswith(os.path.abspath(tree) + os.sep) and os.path.isfile(compiled):
            with open(compiled, encoding="utf-8", errors="replace") as file:
                included = INCLUDED_SOURCE.findall(file.read())
            if included:
                sources = [os.path.normpath(os.path.join(os.path.dirname(compiled), path)) for path in included]
        output = re.search(r"\s-o\s+(\S+)", command.get("command", ""))
        for source in sources:
            outputs[source].append(output.group(1) if output else compiled)
    return outputs


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    failed = False
    for tree in sys.argv[1:]:
        outputs = compiled_sources(tree)
        twice = {source: made for source, made in outputs.items() if len(made) > 1}
        for source, made in sorted(twice.items()):
            print(f"{source}: compiled {len(made)} times, into {', '.join(sorted(made))}")
        print(f"{tree}: {len(outputs)} sources, {len(twice)} compiled more than once")
        failed = failed or bool(twice)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
