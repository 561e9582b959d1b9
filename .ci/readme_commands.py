#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the commands of the README's opening code blocks, one a line: the
run command and the test command, exactly as a newcomer copies them.

usage: readme_commands.py README.md
"""
import sys


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    text = open(sys.argv[1], encoding="utf-8").read()
    opening = text.split("\n## ", 1)[0]
    blocks = opening.split("```")[1::2]
    for block in blocks:
        for line in block.strip("\n").splitlines():
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
