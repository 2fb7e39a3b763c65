"""What the check tools read of a build tree's compile_commands.json (cmake writes it at configure
time): each compile with the sources it stands for (a unity batch for the sources it includes), the
folders it looks in for quoted includes, and the files of ours a source includes."""
import functools
import json
import os
import re
import shlex

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = re.compile(r"\.(?:c|cc|cpp|cxx)$")
# A batch's line: cmake's own (#include "/path/a.cpp") or marivel_unity_sources' (cmake/Marivel.cmake).
INCLUDED_SOURCE = re.compile(r'^\s*#\s*include\s*"([^"]+\.(?:c|cc|cpp|cxx))"\s*$', re.MULTILINE)
# Any quoted include, for the sources and headers of ours a compile reads.
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def entries(tree):
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as file:
        return json.load(file)


def words(entry):
    return entry.get("arguments") or shlex.split(entry.get("command", ""))


def compiled_file(entry):
    return os.path.normpath(os.path.join(entry["directory"], entry["file"]))


def sources_of(tree, entry):
    """The sources a compile stands for: a unity batch's (only a file the build made can be one),
    else the file it compiles."""
    compiled = compiled_file(entry)
    if compiled.startswith(os.path.abspath(tree) + os.sep) and os.path.isfile(compiled):
        batched = INCLUDED_SOURCE.findall(read(compiled))
        if batched:
            return [os.path.normpath(os.path.join(os.path.dirname(compiled), path)) for path in batched]
    return [compiled]


def include_folders(entry):
    """The folders a compile looks in for quoted includes (-iquote and -I), in order."""
    found = []
    arguments = words(entry)
    for i, word in enumerate(arguments):
        for flag in ("-iquote", "-I"):
            if word == flag and i + 1 < len(arguments):
                found.append(arguments[i + 1])
            elif word.startswith(flag) and len(word) > len(flag):
                found.append(word[len(flag):])
    return tuple(os.path.normpath(os.path.join(entry["directory"], folder)) for folder in found)


@functools.lru_cache(maxsize=None)
def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return ""


@functools.lru_cache(maxsize=None)
def files_included(path, folders):
    """The files of ours that the file includes, directly or through headers of ours: (file, the
    file of ours that includes it) pairs. A library's headers are not read."""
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
            if not candidate.startswith(ROOT + os.sep) or candidate in seen:
                continue
            seen.add(candidate)
            found.add((candidate, including))
            todo.append(candidate)
    return frozenset(found)
