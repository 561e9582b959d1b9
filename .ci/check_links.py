#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every link of the given Markdown files into the tree resolves:
the file, and the heading a `#` names in it. Prints each broken link; exits 1
if there is one. Outside addresses are counted, not fetched.

usage: check_links.py FILE.md ...
"""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def blocks_out(text):
    """The text without its fenced code blocks and inline code."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)
    return re.sub(r"`[^`\n]*`", "", text)


def anchors(path):
    """The anchors a Markdown renderer gives the file's headings: lower case,
    punctuation but hyphens dropped, spaces made hyphens, repeats numbered."""
    seen = {}
    result = set()
    text = re.sub(r"^```.*?^```", "", open(path, encoding="utf-8").read(), flags=re.M | re.S)
    for heading in re.findall(r"^#+\s+(.*?)\s*$", text, flags=re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        result.add(slug if n == 0 else f"{slug}-{n}")
    return result


def broken(path):
    for target in LINK.findall(blocks_out(open(path, encoding="utf-8").read())):
        if re.match(r"[a-z]+:", target):
            continue
        name, _, anchor = target.partition("#")
        file = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
        if not os.path.exists(file):
            yield target, f"no file {file}"
        elif anchor and (not file.endswith(".md") or anchor not in anchors(file)):
            yield target, f"no heading #{anchor} in {file}"


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    count = 0
    bad = 0
    for path in sys.argv[1:]:
        count += len(LINK.findall(blocks_out(open(path, encoding="utf-8").read())))
        for target, why in broken(path):
            print(f"{path}: ({target}): {why}")
            bad += 1
    if bad:
        return 1
    print(f"{count} links in {len(sys.argv) - 1} files resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main())
