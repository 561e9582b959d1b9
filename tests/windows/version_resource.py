#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what Explorer shows of dados.exe: its version information, as
the Details show it (every string there, the versions equal to the
project's, and Portuguese (Brazil) everywhere the resource names a
language: the resource directory's entry, the string block and the
translation), and its icon, which must be every image of the icon file
made from the page's drawing, byte for byte, each under the size it says.

usage: version_resource.py DADOS_EXE VERSION DADOS_ICO
"""
import re
import struct
import sys

PT_BR = 0x0416
UNICODE = 1200
RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16

EXPECTED = {
    "FileDescription": "Conta os resultados de uma s\u00e9rie de lan\u00e7amentos de um dado",
    "ProductName": "dados",
    "OriginalFilename": "dados.exe",
    "LegalCopyright": "Copyright \u00a9 2026 os autores do dados, sob a licen\u00e7a MIT",
}


def resources(exe):
    """Every resource of the file: {(type, id): [(language, data), ...]}."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    sections, optional = struct.unpack_from("<H12xH", exe, pe + 6)
    table = pe + 24 + optional
    for k in range(sections):
        name, _, va, _, raw = struct.unpack_from("<8sIIII", exe, table + 40 * k)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}

    def entries(offset):
        named, ids = struct.unpack_from("<HH", exe, raw + offset + 12)
        for e in range(named + ids):
            yield struct.unpack_from("<II", exe, raw + offset + 16 + 8 * e)

    found = {}
    for kind, to_kind in entries(0):
        for name, to_name in entries(to_kind & 0x7FFFFFFF):
            for lang, to_data in entries(to_name & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from("<II", exe, raw + to_data)
                start = raw + data_rva - va
                found.setdefault((kind, name), []).append((lang, exe[start:start + size]))
    return found


def version_resource(found):
    """The languages that the resource directory files RT_VERSION under, and
    the bytes of the first one's data."""
    for (kind, _), languages in found.items():
        if kind == RT_VERSION:
            return [lang for lang, _ in languages], languages[0][1]
    return [], b""


def icon_images(ico):
    """The images of an icon file: [(width, height, bytes), ...]."""
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for k in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * k)
        images.append((w or 256, h or 256, ico[offset:offset + size]))
    return images


def exe_icon(found):
    """The images of the program's icon group, as icon_images gives them,
    and the languages every icon resource is filed under."""
    groups = [data for (kind, _), langs in found.items() if kind == RT_GROUP_ICON
              for _, data in langs]
    if len(groups) != 1:
        return [], set()
    group = groups[0]
    count = struct.unpack_from("<H", group, 4)[0]
    images = []
    for k in range(count):
        w, h, _, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
        data = [d for _, d in found.get((RT_ICON, ident), [])]
        images.append((w or 256, h or 256, data[0] if len(data) == 1 else b""))
    languages = {lang for (kind, _), langs in found.items()
                 if kind in (RT_ICON, RT_GROUP_ICON) for lang, _ in langs}
    return images, languages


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
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    exe = open(sys.argv[1], "rb").read()
    expected = {**EXPECTED, "FileVersion": sys.argv[2], "ProductVersion": sys.argv[2]}
    found_resources = resources(exe)
    status = 0
    icon = icon_images(open(sys.argv[3], "rb").read())
    images, icon_languages = exe_icon(found_resources)
    sizes = [f"{w}x{h}" for w, h, _ in icon]
    if images != icon or icon_languages != {PT_BR}:
        print(f"FAIL the icon: {len(images)} images of {len(icon)}, "
              f"{sum(a == b for a, b in zip(images, icon))} the same as {sys.argv[3]}'s "
              f"({' '.join(sizes)}), filed under languages {list(map(hex, icon_languages))}")
        status = 1
    else:
        print(f"ok   the icon: {sys.argv[3]}'s {len(icon)} images ({' '.join(sizes)}), byte for byte")
    languages, data = version_resource(found_resources)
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
    return status


if __name__ == "__main__":
    sys.exit(main())
