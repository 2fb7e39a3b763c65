#!/usr/bin/python3
"""Compiles each source of ours in a build tree alone, for its syntax only, as a build without unity
batches does (-DMARIVEL_UNITY=OFF, the edit loop's build): a source that leans on what an earlier
source of its batch included or declared fails here, whatever batches the tree has. Reads the tree's
compile_commands.json (a unity batch stands for the sources it includes; sources the build makes
are left out); the tree's compiler and options, without its outputs. About a core-second a source.

With --changed-since REV, only the sources that the change since REV touches: a source whose own
text, or a file of ours it includes (directly or through our headers), differs between REV and the
work tree; every source when a file that decides the compiles changed (a CMakeLists.txt, cmake/,
this check). REV `auto`, as CI runs it: where the branch left main (origin/main, else main), or on
main itself the last commit of its first parents made 12 hours or more before HEAD, so that all
the commits that land together are checked, not only the last; every source when there is none.
The sources of main compile alone, as CI checked them, and each change keeps them so.

    tools/check-sources-alone.py [--jobs N] [--changed-since REV|auto] TREE
"""
import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from compile_commands import ROOT, compiled_file, entries, files_included, include_folders, sources_of, words

# Options that name what a compile writes.
WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
ALONE = {"-c", "-MD", "-MMD"}
# Besides a CMakeLists.txt and cmake/, the files whose change can change every source's check.
DECIDING = {"tools/check-sources-alone.py", "tools/compile_commands.py"}


def decides(name):
    relative = os.path.relpath(name, ROOT)
    return os.path.basename(name) == "CMakeLists.txt" or relative.startswith("cmake/") or relative in DECIDING


def commands(tree):
    """(source, directory, arguments for its syntax alone, include folders) for each source of ours
    that the tree compiles."""
    found = {}
    built = os.path.abspath(tree) + os.sep
    for entry in entries(tree):
        compiled = compiled_file(entry)
        arguments = words(entry)
        options = []
        skip = False
        for word in arguments[1:]:
            if skip:
                skip = False
            elif word in WITH_VALUE:
                skip = True
            elif word not in ALONE and word != entry["file"] and word != compiled:
                options.append(word)
        for source in sources_of(tree, entry):
            if source.startswith(ROOT + os.sep) and not source.startswith(built):
                found.setdefault(source, (entry["directory"], [arguments[0], *options, "-fsyntax-only", source],
                                          include_folders(entry)))
    return sorted((source, *found[source]) for source in found)


def git(*arguments):
    done = subprocess.run(["git", "-C", ROOT, *arguments], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


# On main, how far back the commits that may have landed together reach.
LANDED_WITHIN = 12 * 3600


def base_commit(rev):
    """The commit a change is measured from, or None for every source."""
    if rev != "auto":
        return git("rev-parse", "--verify", rev + "^{commit}")
    head = git("rev-parse", "HEAD")
    for main in ("origin/main", "main"):
        if git("rev-parse", "--verify", "--quiet", main + "^{commit}"):
            base = git("merge-base", "HEAD", main)
            if base and base != head:
                return base
            made = int(git("show", "-s", "--format=%ct", "HEAD"))
            return git("rev-list", "-1", "--first-parent", f"--before={made - LANDED_WITHIN}", "HEAD") or None
    return None


def changed_files(base):
    """The files of ours that differ between the commit and the work tree, new files too."""
    names = (git("diff", "--name-only", "--no-renames", base) or "").splitlines()
    names += (git("ls-files", "--others", "--exclude-standard") or "").splitlines()
    return {os.path.normpath(os.path.join(ROOT, name)) for name in names if name}


def touched(jobs, changed):
    deciding = sorted(name for name in changed if decides(name))
    if deciding:
        print(f"{os.path.relpath(deciding[0], ROOT)} changed: every source")
        return jobs
    return [job for job in jobs
            if job[0] in changed or any(name in changed for name, _ in files_included(job[0], job[3]))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--changed-since", metavar="REV")
    parser.add_argument("tree")
    options = parser.parse_args()

    jobs = commands(options.tree)
    every = len(jobs)
    if options.changed_since:
        base = base_commit(options.changed_since)
        if base is None and options.changed_since != "auto":
            sys.exit(f"{options.changed_since}: no such commit")
        if base is None:
            print("no main to measure the change from: every source")
        else:
            jobs = touched(jobs, changed_files(base))
            print(f"changed since {base[:12]}: {len(jobs)} of {every} sources")

    def check(job):
        source, directory, arguments, _ = job
        done = subprocess.run(arguments, cwd=directory, capture_output=True, text=True, errors="replace")
        return source, done.returncode, done.stderr

    failed = 0
    with ThreadPoolExecutor(options.jobs) as pool:
        for source, code, told in pool.map(check, jobs):
            if code != 0:
                failed += 1
                print(f"{source}: does not compile alone\n{told}")
    print(f"{options.tree}: {len(jobs)} sources, {failed} that do not compile alone")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
