#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the Prerequisites table of docs/building.md as a newcomer does.

  install FILE ROW   prints the install command of the row whose first cell
                     starts with ROW (a link in the cell read as its text)
  commands FILE ROW  prints the commands of the section that the row's first
                     cell links to: the lines of its code blocks, one a line
  rows FILE          prints the first cell of every row, a link read as its
                     text
  section FILE HEAD  prints the lines of the code blocks under the heading
                     whose anchor is HEAD
  preset FILE NAME   prints the command that FILE's Presets section gives for
                     one preset, for the preset NAME

usage: docs_commands.py install|commands|section|preset FILE ROW|HEAD|NAME, or rows FILE
"""
import os
import re
import sys

LINK = re.compile(r"\[([^\]]*)\]\(([^)]*)\)")


def table(path):
    """The cells of every row of the Prerequisites table, the header's left out."""
    text = open(path, encoding="utf-8").read()
    lines = text.split("\n## Prerequisites\n", 1)[1].split("\n## ", 1)[0].splitlines()
    found = [[c.strip() for c in line.strip("|").split(" | ")] for line in lines
             if line.startswith("| ") and not line.startswith("|---")]
    return found[1:]


def row(path, start):
    """The cells of the table row whose first cell begins with start."""
    for cells in table(path):
        if LINK.sub(r"\1", cells[0]).startswith(start):
            return cells
    raise SystemExit(f"docs_commands.py: no row for '{start}' in {path}'s Prerequisites")


def rows(path):
    print("\n".join(LINK.sub(r"\1", cells[0]) for cells in table(path)))


def install(path, start):
    command = row(path, start)[-1].strip("`")
    if not command.startswith("apt-get install --no-install-recommends "):
        raise SystemExit(f"docs_commands.py: the row for '{start}' does not say "
                         f"apt-get install --no-install-recommends: {command}")
    print(command)


def section(path, anchor):
    """The lines of the code blocks under the heading that anchor names, up
    to the next heading of the same level or above."""
    lines = open(path, encoding="utf-8").read().splitlines()
    for i, line in enumerate(lines):
        heading = re.match(r"(#+)\s+(.*)", line)
        if heading and re.sub(r"[^\w\- ]", "", heading[2].lower()).replace(" ", "-") == anchor:
            level = len(heading[1])
            break
    else:
        raise SystemExit(f"docs_commands.py: no heading #{anchor} in {path}")
    inside = False
    for line in lines[i + 1:]:
        if line.startswith("```"):
            inside = not inside
        elif inside:
            yield line
        elif re.match(r"#{1,%d}\s" % level, line):
            break


def commands(path, start):
    links = LINK.findall(row(path, start)[0])
    if not links:
        raise SystemExit(f"docs_commands.py: the row for '{start}' links to no section")
    name, _, anchor = links[0][1].partition("#")
    target = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
    found = list(section(target, anchor))
    if not found:
        raise SystemExit(f"docs_commands.py: no command under {links[0][1]}")
    print("\n".join(found))


def lines(path, anchor):
    found = list(section(path, anchor))
    if not found:
        raise SystemExit(f"docs_commands.py: no command under {path}#{anchor}")
    print("\n".join(found))


def preset(path, name):
    found = [line for line in section(path, "presets") if re.search(r"--preset \w+ ", line)]
    if len(found) != 1:
        raise SystemExit(f"docs_commands.py: {path}'s Presets gives {len(found)} preset commands, not one")
    print(re.sub(r"--preset \w+", f"--preset {name}", found[0]))


def main():
    actions = {"install": install, "commands": commands, "section": lines, "preset": preset}
    if sys.argv[1:2] == ["rows"] and len(sys.argv) == 3:
        rows(sys.argv[2])
        return 0
    if len(sys.argv) != 4 or sys.argv[1] not in actions:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    actions[sys.argv[1]](sys.argv[2], sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
