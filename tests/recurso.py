#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the version information of dados.exe, as Explorer's Details show
it: every string there, and the versions equal to the project's.

usage: recurso.py DADOS_EXE VERSION
"""
import re
import sys

EXPECTED = {
    "FileDescription": "Conta os resultados de uma s\u00e9rie de lan\u00e7amentos de um dado",
    "ProductName": "dados",
    "OriginalFilename": "dados.exe",
    "LegalCopyright": "Copyright (c) 2026 the dados authors, MIT License",
}


def strings(exe):
    """The resource's strings: a UTF-16 name, its NULs and padding, its value."""
    found = {}
    for offset in (0, 1):
        text = exe[offset:].decode("utf-16-le", errors="replace")
        for name in [*EXPECTED, "FileVersion", "ProductVersion"]:
            m = re.search(name + "\x00+([^\x00]+)\x00", text)
            if m and name not in found:
                found[name] = m.group(1)
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    exe = open(sys.argv[1], "rb").read()
    expected = {**EXPECTED, "FileVersion": sys.argv[2], "ProductVersion": sys.argv[2]}
    found = strings(exe)
    wrong = {k: found.get(k) for k, v in expected.items() if found.get(k) != v}
    if b".rsrc" not in exe[:4096] or wrong:
        print(f"FAIL the version information: expected {expected}, wrong {wrong}")
        return 1
    print(f"ok   the version information: {found}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
