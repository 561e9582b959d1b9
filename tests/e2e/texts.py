# SPDX-License-Identifier: MIT
"""The bytes dados writes, as its users read them, for every Python driver
of the tests: the prompts, the report and the messages, in ISO 8859-1,
read from the program's own table in src/textos.h, so that a message is
written in one place."""
import re
from pathlib import Path

_SOURCE = (Path(__file__).resolve().parents[2] / "src" / "textos.h").read_text(encoding="ascii")
_LITERAL = r'"(?:[^"\\]|\\.)*"'
_LITERALS = rf"{_LITERAL}(?:\s*{_LITERAL})*"
_ESCAPES = {b"t": b"\t", b"n": b"\n", b"\\": b"\\", b'"': b'"'}


def _bytes(literals):
    """The bytes of adjacent C string literals, with their escapes."""
    def escape(m):
        e = m[1]
        return bytes([int(e, 8)]) if e[:1].isdigit() else _ESCAPES[e]
    return b"".join(re.sub(rb"\\([0-7]{1,3}|.)", escape, s[1:-1].encode("ascii"))
                    for s in re.findall(_LITERAL, literals))


_TEXTS = {name: _bytes(value) for name, value in
          re.findall(rf"constexpr char (\w+)\[\] =\s*({_LITERALS});", _SOURCE)}
# Each Causa's words: of standard input, and of the output where they differ.
_CAUSES = {name: (_bytes(text), _bytes(output) or _bytes(text)) for name, text, output in
           re.findall(rf"\{{Causa::(\w+),\s*({_LITERALS})(?:,\s*({_LITERALS}))?\}}", _SOURCE)}
assert len(_TEXTS) >= 10 and len(_CAUSES) >= 14, "src/textos.h no longer reads as expected"


def _cause(name, output=False):
    return _CAUSES[name][output] + b"\n"


COUNT = _TEXTS["contagem"]
END = _TEXTS["fim_da_entrada"]
READ_ERROR = _TEXTS["erro_de_leitura"]
WRITE_ERROR = _TEXTS["erro_de_escrita"]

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


def throw(*numbers):
    """The result prompts of the throws given, in turn."""
    return b"".join(_TEXTS["lance"] + b"%d" % k + _TEXTS["depois_do_lance"] for k in numbers)


def report(*counts):
    """The report lines for the counts of the values 0, 1, ... in order."""
    return b"".join(_TEXTS["valor"] + b"%d" % v + _TEXTS["saiu"] + b"%d" % c + _TEXTS["vezes"]
                    for v, c in enumerate(counts))
