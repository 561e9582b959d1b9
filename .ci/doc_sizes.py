#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the docs' sizes of the release files to what the build made.

Each figure stands in a doc as a number of KB (1,000 bytes), whole or with
one decimal, in a phrase named below; CI's stages pass each file's size as
they measure it. A figure that the file no longer has fails, saying the
figure the doc should give, so that a change to the program or the page
that moves a size is caught where it is made.

usage: doc_sizes.py NAME BYTES [NAME BYTES ...]
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Each file by name: where the docs give its size, as (doc, the phrase with
# (N) where the figure stands).
FIGURES = {
    "exe": [("docs/building.md", r"Stripped, as the zip holds it, it is about (N) KB")],
    "musl": [("docs/building.md", r"as a static PIE of about (N) KB")],
    "musl-stripped": [("docs/building.md", r"as a static PIE of about \S+ KB \((N) KB stripped\)")],
    "wasm": [("docs/building.md", r"stripped \(about (N) KB\)"),
             ("docs/web.md", r"against the release module's (N) KB")],
    "asyncify": [("docs/web.md", r"the asyncify module is (N) KB")],
    "page": [("docs/web.md", r"The one file is (N) KB")],
    "page-gzipped": [("docs/web.md", r"The one file is \S+ KB, (N) KB gzipped")],
}


def figure(size, written):
    """The size in KB, to the precision the doc writes it with."""
    decimals = len(written.partition(".")[2])
    return f"{size / 1000:.{decimals}f}"


def main(args):
    if len(args) < 2 or len(args) % 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    wrong = []
    for name, size in zip(args[::2], args[1::2]):
        if name not in FIGURES:
            print(f"doc_sizes.py: no figure named {name}; they are {', '.join(FIGURES)}",
                  file=sys.stderr)
            return 2
        for doc, phrase in FIGURES[name]:
            text = re.sub(r"\s+", " ", (ROOT / doc).read_text(encoding="utf-8"))
            found = re.search(phrase.replace("(N)", r"([0-9]+(?:\.[0-9])?)"), text)
            if not found:
                wrong.append(f"{doc} no longer says /{phrase}/ for {name}")
                continue
            right = figure(int(size), found[1])
            if found[1] != right:
                wrong.append(f"{doc} says {found[0]!r}, where {name} is {int(size):,} bytes: "
                             f"{right} KB")
    for line in wrong:
        print(f"doc_sizes.py: {line}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
