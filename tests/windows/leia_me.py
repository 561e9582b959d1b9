#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks LEIA-ME.txt as Notepad opens it: UTF-8 after a byte order mark,
which is what makes a Notepad older than Windows 10 1903 read it as UTF-8,
and CR LF line ends only.

usage: leia_me.py LEIA-ME.txt
"""
import codecs
import sys


def problems(data):
    found = []
    if not data.startswith(codecs.BOM_UTF8):
        found.append("no UTF-8 byte order mark at the start")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        found.append(f"not UTF-8: {e}")
    lines, crlf, cr = data.count(b"\n"), data.count(b"\r\n"), data.count(b"\r")
    if lines < 50 or crlf != lines or cr != lines:
        found.append(f"{lines} line feeds, {crlf} of them after a CR, {cr} CRs: every line "
                     "end must be CR LF")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = problems(open(sys.argv[1], "rb").read())
    if found:
        print(f"FAIL {sys.argv[1]}: {'; '.join(found)}")
        return 1
    print(f"ok   {sys.argv[1]}: UTF-8 with a byte order mark, CR LF line ends")
    return 0


if __name__ == "__main__":
    sys.exit(main())
