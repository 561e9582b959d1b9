#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the version information of dados.exe, as Explorer's Details show
it: every string there, the versions equal to the project's, and Portuguese
(Brazil) everywhere the resource names a language: the resource directory's
entry, the string block and the translation.

usage: version_resource.py DADOS_EXE VERSION
"""
import re
import struct
import sys

PT_BR = 0x0416
UNICODE = 1200
RT_VERSION = 16

EXPECTED = {
    "FileDescription": "Conta os resultados de uma s\u00e9rie de lan\u00e7amentos de um dado",
    "ProductName": "dados",
    "OriginalFilename": "dados.exe",
    "LegalCopyright": "Copyright \u00a9 2026 os autores do dados, sob a licen\u00e7a MIT",
}


def version_resource(exe):
    """The languages that the resource directory files RT_VERSION under, and
    the bytes of the first one's data."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    sections, optional = struct.unpack_from("<H12xH", exe, pe + 6)
    table = pe + 24 + optional
    for k in range(sections):
        name, _, va, _, raw = struct.unpack_from("<8sIIII", exe, table + 40 * k)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return [], b""

    def entries(offset):
        named, ids = struct.unpack_from("<HH", exe, raw + offset + 12)
        for e in range(named + ids):
            yield struct.unpack_from("<II", exe, raw + offset + 16 + 8 * e)

    for kind, to in entries(0):
        if kind == RT_VERSION and to & 0x80000000:
            for _, to_name in entries(to & 0x7FFFFFFF):
                languages = list(entries(to_name & 0x7FFFFFFF))
                data_rva, size = struct.unpack_from("<II", exe, raw + languages[0][1])
                start = raw + data_rva - va
                return [lang for lang, _ in languages], exe[start:start + size]
    return [], b""


def strings(data):
    """The resource's strings: a UTF-16 name, its NULs and padding, its value."""
    text = data.decode("utf-16-le", errors="replace")
    found = {}
    for name in [*EXPECTED, "FileVersion", "ProductVersion"]:
        m = re.search(name + "\x00+([^\x00]+)\x00", text)
        if m:
            found[name] = m.group(1)
    return found


def translation(data):
    """The language and code page of the Translation value, or None."""
    at = data.find("Translation\0".encode("utf-16-le"))
    if at < 0:
        return None
    value = (at + 24 + 3) & ~3  # the value starts on the next 32-bit boundary
    return struct.unpack_from("<HH", data, value)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    exe = open(sys.argv[1], "rb").read()
    expected = {**EXPECTED, "FileVersion": sys.argv[2], "ProductVersion": sys.argv[2]}
    languages, data = version_resource(exe)
    found = strings(data)
    wrong = {k: found.get(k) for k, v in expected.items() if found.get(k) != v}
    block = "041604B0".encode("utf-16-le") in data
    pair = translation(data)
    if languages != [PT_BR] or not block or pair != (PT_BR, UNICODE) or wrong:
        print(f"FAIL the version information: filed under languages "
              f"{list(map(hex, languages))} (expected [{hex(PT_BR)}]), string block 041604B0 "
              f"{'found' if block else 'missing'}, translation {pair} (expected "
              f"{(PT_BR, UNICODE)}, 0x0416 and 1200), wrong strings {wrong}")
        return 1
    print(f"ok   the version information, in Portuguese (Brazil) throughout: {found}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
