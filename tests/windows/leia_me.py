#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks LEIA-ME.txt as Notepad opens it: UTF-8 after a byte order mark,
which is what makes a Notepad older than Windows 10 1903 read it as UTF-8,
and CR LF line ends only; and that it speaks of Windows in Windows' own
words (those of its Portuguese edition, keys as Windows writes them), and
tells what the program does: the encodings it reads, how answers are
separated, the statuses, Ctrl+C's among them.

usage: leia_me.py LEIA-ME.txt
"""
import codecs
import re
import sys

# What must stand in the text, and what must not (with why).
WORDS = ["Explorador de Arquivos", "barra de endereços", '"Extrair tudo"', "Ctrl+C", "Ctrl+Z",
         "UTF-16", "separadas por espaços ou por fins de linha", "4,3,7",
         "STATUS_CONTROL_C_EXIT", "-1073741510", "%ERRORLEVEL%"]
NOT_WORDS = [
    (r"\bExplorer\b", "Windows in Portuguese says Explorador de Arquivos"),
    (r"barra de endereço\b", "the bar is the barra de endereços"),
    (r"Ctrl-", "Windows writes Ctrl+"),
    (r"não bloqueante", "no non-blocking mode on Windows"),
    (r"em qualquer outro caso", "Ctrl+C's status is no 1"),
]


def problems(data):
    found = []
    if not data.startswith(codecs.BOM_UTF8):
        found.append("no UTF-8 byte order mark at the start")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        found.append(f"not UTF-8: {e}")
    text = " ".join(data.decode("utf-8", "replace").split())  # a phrase may cross a line end
    found += [f"no {w!r}" for w in WORDS if w not in text]
    found += [f"{pattern!r}: {why}" for pattern, why in NOT_WORDS if re.search(pattern, text)]
    # "Extrair tudo" makes a folder of the zip's name around the zip's own.
    folder = re.match("\ufeffdados (\\S+) para Windows", text)
    nested = folder and "dados-{0}-win64\\dados-{0}-win64\\dados.exe".format(folder.group(1))
    if not nested or nested not in text:
        found.append(f"no {nested or 'first line naming the version'!r}: where Extrair tudo "
                     "puts dados.exe")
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
    print(f"ok   {sys.argv[1]}: UTF-8 with a byte order mark, CR LF line ends, Windows' words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
