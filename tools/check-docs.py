#!/usr/bin/python3
"""Fails when the two guides outgrow their bounds, naming each fault: docs/ARCHITECTURE.md (two
pages) at most 132 lines as `fold -w 95` cuts it, no line over 95 columns; docs/DEVELOPING.md no
line over 100 columns, no paragraph over 12 lines (a list item, a table or a command block counts
as one) and no section (a heading to the next) over a page of 60 lines.

    tools/check-docs.py [ROOT]
"""
import os
import subprocess
import sys

ARCHITECTURE = "docs/ARCHITECTURE.md"
ARCHITECTURE_LINES = 132
ARCHITECTURE_COLUMNS = 95
DEVELOPING = "docs/DEVELOPING.md"
DEVELOPING_COLUMNS = 100
PARAGRAPH_LINES = 12
SECTION_LINES = 60


def long_lines(path, lines, columns):
    return [f"{path}:{number}: {len(line)} columns, over {columns}"
            for number, line in enumerate(lines, 1) if len(line) > columns]


def long_blocks(path, lines):
    """Paragraphs over PARAGRAPH_LINES and sections over SECTION_LINES."""
    faults = []
    block_start = None
    section_start, section_title = 1, "(the opening)"

    def end_block(end):
        if block_start is not None and end - block_start > PARAGRAPH_LINES:
            faults.append(f"{path}:{block_start}: a paragraph of {end - block_start} lines, over "
                          f"{PARAGRAPH_LINES}")

    def end_section(end):
        if end - section_start > SECTION_LINES:
            faults.append(f"{path}:{section_start}: the section {section_title} has {end - section_start} "
                          f"lines, over {SECTION_LINES}")

    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            end_block(number)
            block_start = None
            end_section(number)
            section_start, section_title = number, line.lstrip("# ")
        elif not line.strip():
            end_block(number)
            block_start = None
        elif block_start is None or line.startswith("- "):
            end_block(number)
            block_start = number
    end_block(len(lines) + 1)
    end_section(len(lines) + 1)
    return faults


def read_lines(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        return file.read().splitlines()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = []

    lines = read_lines(root, ARCHITECTURE)
    folded = subprocess.run(["fold", "-w", str(ARCHITECTURE_COLUMNS), os.path.join(root, ARCHITECTURE)],
                            capture_output=True, check=True).stdout.count(b"\n")
    if folded > ARCHITECTURE_LINES:
        faults.append(f"{ARCHITECTURE}: {folded} lines at fold -w {ARCHITECTURE_COLUMNS}, over "
                      f"{ARCHITECTURE_LINES}")
    faults += long_lines(ARCHITECTURE, lines, ARCHITECTURE_COLUMNS)

    lines = read_lines(root, DEVELOPING)
    faults += long_lines(DEVELOPING, lines, DEVELOPING_COLUMNS)
    faults += long_blocks(DEVELOPING, lines)

    for fault in faults:
        print(fault)
    print(f"{ARCHITECTURE}: {folded} lines at fold -w {ARCHITECTURE_COLUMNS} (at most {ARCHITECTURE_LINES}); "
          f"{DEVELOPING}: {len(lines)} lines; {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
