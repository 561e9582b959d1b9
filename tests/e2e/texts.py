# SPDX-License-Identifier: MIT
"""The bytes dados writes, as its users read them, for every Python driver
of the tests, in ISO 8859-1. The prompts and the report's pieces are
written here; every message is read from docs/usage.md, which promises
them to the users, so that a message changed in the program alone fails a
test.

Run as a program: `texts.py --header OUT` writes the messages as a C++
header for the in-process tests; `texts.py --manual dados.1.in` checks that
the manual prints each of them, word for word."""
import argparse
import re
import sys
from pathlib import Path

USAGE = Path(__file__).resolve().parents[2] / "docs" / "usage.md"

COUNT = b"Entre com o numero de lan\xe7amentos:\t"


def throw(*numbers):
    """The result prompts of the throws given, in turn."""
    return b"".join(b"Entre com o resultado do lance  %d:\t" % k for k in numbers)


def report(*counts):
    """The report lines for the counts of the values 0, 1, ... in order."""
    return b"".join(b"Valor  %d saiu:\t%d vezes\n" % (v, c) for v, c in enumerate(counts))


class DocError(Exception):
    pass


def _spans(text):
    """Each `quoted` piece of Markdown, with a line break inside it read as
    a space, as a reader sees it."""
    return [re.sub(r"\s*\n\s*", " ", s) for s in re.findall(r"`([^`]+)`", text)]


def _after(text, words, start="dados: "):
    """The first quoted piece that begins with start after the words."""
    at = text.find(words)
    if at < 0:
        raise DocError(f"docs/usage.md no longer says {words!r}")
    for s in _spans(text[at:]):
        if s.startswith(start):
            return s
    raise DocError(f"docs/usage.md quotes nothing after {words!r}")


# The error each cause of the table names, by the program's own name for
# the cause (its Causa in src/es/es.h).
CAUSES = {"EISDIR": "diretorio", "EBADF": "descritor", "EIO": "entrada_saida",
          "ENOSPC": "espaco", "EFBIG": "grande", "EDQUOT": "cota", "EACCES": "permissao",
          "EINVAL": "argumento", "ENXIO": "dispositivo", "EROFS": "somente_leitura",
          "EAGAIN": "indisponivel", "EPIPE": "pipe"}


def _causes(text):
    """The table of causes: for each Causa, the words of standard input and
    of standard output, and the words before the system's number of any
    other error."""
    causes, system = {}, None
    for cell, error in re.findall(r"^ *\| *(`.+?) *\| *(.+?) *\|$", text, re.M):
        words = {side: w for w, side in re.findall(r"`([^`]+)`(?: \((input|output)\))?", cell)}
        first = re.match(r"[A-Z]+", error)
        if first and first[0] in CAUSES:
            name = CAUSES[first[0]]
            if name in causes:
                raise DocError(f"docs/usage.md names {first[0]} twice")
            causes[name] = (words.get("input", words.get("")), words.get("output", words.get("")))
        elif error.startswith("any other error"):
            system = re.fullmatch(r"(\D+)\d+", words[""])[1]
    missing = set(CAUSES.values()) - set(causes)
    if missing or system is None or None in sum(causes.values(), ()):
        raise DocError(f"docs/usage.md's table of causes lacks {sorted(missing) or 'a row'}")
    return causes, system


def messages(usage=USAGE):
    """Every message docs/usage.md promises, as the text a user reads: the
    end of the input, the two errors' beginnings, the words before the
    system's number, the causes, and the line a console made for the run
    shows last."""
    text = usage.read_text(encoding="utf-8")
    causes, system = _causes(text)
    return {
        "fim_da_entrada": _after(text, "The input ends before the last answer"),
        "erro_de_leitura": _after(text, "Standard input cannot be read"),
        "erro_de_escrita": _after(text, "Standard output cannot be written"),
        "erro_de_sistema": system,
        "fechar_janela": _after(text, "then writes", start=""),
    }, causes


def _bytes(s):
    return s.encode("iso-8859-1")


_TEXTS, _CAUSES = messages()
END = _bytes(_TEXTS["fim_da_entrada"]) + b"\n"
READ_ERROR = _bytes(_TEXTS["erro_de_leitura"])
WRITE_ERROR = _bytes(_TEXTS["erro_de_escrita"])
CLOSE_WINDOW = _bytes(_TEXTS["fechar_janela"]) + b"\n"


def _cause(name, output=False):
    return _bytes(_CAUSES[name][output]) + b"\n"


# The causes after the colon, each with its line end.
IS_A_DIRECTORY = _cause("diretorio")
NOT_FOR_READING = _cause("descritor")
NOT_FOR_WRITING = _cause("descritor", output=True)
IO_ERROR = _cause("entrada_saida")
NO_SPACE = _cause("espaco")
NOT_READY = _cause("indisponivel")
INVALID_INPUT = _cause("argumento")
PIPE_CLOSED = _cause("pipe")
TOO_LARGE = _cause("grande")


def _literal(s):
    """A C string literal of s's ISO 8859-1 bytes, each byte past ASCII in
    octal."""
    out = ""
    for b in _bytes(s):
        c = chr(b)
        out += ("\\" + c if c in '"\\' else "\\n" if c == "\n" else "\\t" if c == "\t" else
                c if 32 <= b < 127 else f"\\{b:03o}")
    return f'"{out}"'


def header():
    texts = "".join(f"constexpr char {name}[] = {_literal(s + chr(10) if name in LINES else s)};\n"
                    for name, s in _TEXTS.items())
    causes = "".join(f"    {{Causa::{name}, {_literal(i)}, {_literal(o)}}},\n"
                     for name, (i, o) in _CAUSES.items())
    return f"""// Written by tests/e2e/texts.py from docs/usage.md: the messages dados
// is promised to write, in ISO 8859-1, for the in-process tests.
#pragma once

#include "es/es.h"

namespace prometido {{

{texts}
// Each Causa's words, of standard input and of standard output.
struct Palavras {{
    Causa causa;
    const char* entrada;
    const char* saida;
}};
constexpr Palavras causas[] = {{
{causes}}};

}}  // namespace prometido
"""


# The messages that are a line of their own; the others are followed by a
# cause, or by the system's number.
LINES = {"fim_da_entrada", "fechar_janela"}


_ROFF = {"'e": "é", "'i": "í", "'o": "ó", "'a": "á", "'u": "ú", "~a": "ã", "~o": "õ",
         ",c": "ç", "^o": "ô", "^e": "ê", "^a": "â", "'I": "Í", "'E": "É"}


def _bold(manual):
    """Every piece the manual sets in bold, as a reader sees it."""
    pieces = []
    for macro, args in re.findall(r"^\.(B|BI|BR|IB|RB)(?:[ \t]+(.*))?$", manual, re.M):
        words = re.findall(r'"([^"]*)"|(\S+)', args or "")
        words = [q or w for q, w in words]
        if macro == "B":
            words = [" ".join(words)]
        else:
            words = words[macro[0] != "B"::2]
        for w in words:
            w = re.sub(r"\\\[(..)\]", lambda m: _ROFF[m[1]], w)
            pieces.append(w.replace("\\-", "-").replace("\\~", " ").replace("\\&", ""))
    return pieces


def check_manual(path):
    """The messages of docs/usage.md that the manual does not print in bold,
    word for word."""
    bold = set(_bold(Path(path).read_text(encoding="utf-8")))
    wanted = list(_TEXTS.values()) + [s for pair in _CAUSES.values() for s in pair]
    return [s for s in dict.fromkeys(wanted) if s not in bold]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--header", type=Path, help="write the C++ header here")
    parser.add_argument("--manual", type=Path, help="the manual's source, dados.1.in")
    args = parser.parse_args()
    if args.header:
        text = header()
        if not args.header.exists() or args.header.read_text() != text:
            args.header.write_text(text)
    if args.manual:
        missing = check_manual(args.manual)
        for s in missing:
            print(f"{args.manual}: does not print {s!r}, as docs/usage.md does", file=sys.stderr)
        if missing:
            return 1
        print(f"{args.manual}: prints the {len(_TEXTS)} messages and {len(_CAUSES)} causes "
              "of docs/usage.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
