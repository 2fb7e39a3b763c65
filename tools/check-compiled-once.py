#!/usr/bin/python3
"""Fails when a build tree compiles one of its sources more than once, or when a source of ours
#includes another source (a .c or .cpp file, directly or through our headers): a source that several
programs use goes into a library they link. Reads the tree's compile_commands.json (cmake writes it
at configure time); a unity batch counts as the sources it includes, and a source counts once for
each output whose compile includes it.

    tools/check-compiled-once.py TREE...
"""
import collections
import re
import sys

from compile_commands import SOURCE, compiled_file, entries, files_included, include_folders, sources_of


def compiled_sources(tree):
    """Each source the tree compiles, with the outputs it is compiled into, and the sources that a
    source of ours includes (with the file that includes each)."""
    outputs = collections.defaultdict(list)
    included = set()
    for command in entries(tree):
        sources = sources_of(tree, command)
        output = re.search(r"\s-o\s+(\S+)", command.get("command", ""))
        made = output.group(1) if output else compiled_file(command)
        folders = include_folders(command)
        inside = set()
        for source in sources:
            for pair in files_included(source, folders):
                if SOURCE.search(pair[0]):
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
