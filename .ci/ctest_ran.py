#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that each ctest run in a log ran every test its build registers:
"100% tests passed" also says it where a build registered fewer, as a build
without a browser once registered no browser test at all.

Each run in the log starts with ctest's "Test project FOLDER" line, and the
tests it should have run are those of the preset that builds into that
folder (build/ is the default preset's, and so a plain configure's; a folder
of no preset, as a package build's, is taken for a plain one), as listed by
ctest from a configure of that preset in EXPECTED/PRESET, with its test
preset's label where it has one. Every test passed,
but a row that the platform skips, which is skipped under the name that says
so.

usage: ctest_ran.py EXPECTED LOG [LOG ...]
       ctest_ran.py --presets LOG [LOG ...]   (prints the presets the logs ran)
"""
import json
import re
import subprocess
import sys
from pathlib import Path

PROJECT = re.compile(r"^Test project (\S+)$")
ROOT = Path(__file__).resolve().parent.parent
RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (.*?) \.+\s*\**(\w[\w ]*?)\s+[0-9.]+ sec$")


def preset(folder):
    name = Path(folder).name
    return name[len("build-"):] if name.startswith("build-") else "default"


def runs(log):
    """Each run of the log: its folder and {test: result}."""
    found = []
    for line in Path(log).read_text(errors="replace").splitlines():
        m = PROJECT.match(line)
        if m:
            found.append((m[1], {}))
            continue
        m = RESULT.match(line)
        if m and found:
            found[-1][1][m[1]] = m[2]
    return found


def label(name):
    """The label that the test preset of that name runs alone, if any."""
    presets = json.loads((ROOT / "CMakePresets.json").read_text())["testPresets"]
    found = [t for t in presets if t["name"] == name]
    return found[0].get("filter", {}).get("include", {}).get("label") if found else None


def expected(folder, name):
    only = ["-L", f"^{label(name)}$"] if label(name) else []
    listing = subprocess.run(["ctest", "--test-dir", str(folder), "--show-only=json-v1", *only],
                             capture_output=True, check=True, text=True).stdout
    return {t["name"] for t in json.loads(listing)["tests"]}


def main(args):
    if len(args) >= 2 and args[0] == "--presets":
        print("\n".join(sorted({preset(f) for log in args[1:] for f, _ in runs(log)})))
        return 0
    if len(args) < 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    wanted = {}
    wrong = []
    counted = []
    for log in args[1:]:
        for folder, results in runs(log):
            p = preset(folder)
            if p not in wanted:
                wanted[p] = expected(Path(args[0]) / p, p)
            missing = sorted(wanted[p] - results.keys())
            extra = sorted(results.keys() - wanted[p])
            bad = sorted(f"{t}: {r}" for t, r in results.items()
                         if r != ("Skipped" if "(skipped: " in t else "Passed"))
            where = f"{Path(log).name}, {folder}"
            if missing or extra or bad:
                wrong.append(f"{where}: {len(results)} of the {len(wanted[p])} tests of the "
                             f"{p} preset; not run: {missing}; not the preset's: {extra}; "
                             f"failed: {bad}")
            counted.append(f"{p} {len(results)}")
    for line in wrong:
        print(f"ctest_ran.py: {line}", file=sys.stderr)
    if not counted:
        print("ctest_ran.py: no ctest run in the logs", file=sys.stderr)
        return 1
    print(", ".join(counted))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
