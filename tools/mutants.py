# SPDX-License-Identifier: MIT
"""What both mutation tools share: a source read as tokens, the mutant
that puts new text in place of one span of it, and the operator swaps that
C++ and JavaScript have alike.

Each tool keeps its language's own grammar (C++'s preprocessor lines,
character literals and raw strings; JavaScript's template literals and
regular expressions), which of its tokens end an operand, and the shape of
its number literals: those are where the languages differ.
"""
import os
import re
import sys
from typing import NamedTuple

TOOL = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "mutants.py"


class Token(NamedTuple):
    kind: str  # id, num, str, op; chr in C++, regex in JavaScript
    text: str
    start: int  # offset in the source
    line: int


class Mutant(NamedTuple):
    file: str
    start: int
    end: int
    text: str  # what stands in place of source[start:end]
    line: int
    what: str
    function: str = ""  # the C++ function it is in

    def key(self):
        return f"{self.file}:{self.start}:{self.end}:{self.text}"


class Grammar(NamedTuple):
    """How a language's source falls into tokens."""
    pattern: re.Pattern  # one token: a group for each kind
    kinds: tuple  # the pattern's groups that name a kind, in order
    # Reads at an offset what the pattern cannot: special(source, pos, out),
    # out the tokens so far, gives (kind, end), kind None for text to pass
    # over; or None, which leaves the offset to the pattern.
    special: object = None


def grammar(groups, punctuators, special=None):
    """A grammar of each (kind, pattern) of groups in turn, then op, any of
    the punctuators, the longest first."""
    ops = sorted(punctuators.split(), key=len, reverse=True)
    groups = [*groups, ("op", "|".join(re.escape(p) for p in ops))]
    pattern = re.compile("|".join(f"(?P<{k}>{p})" for k, p in groups), re.DOTALL)
    return Grammar(pattern, tuple(k for k, _ in groups), special)


def tokens(source, g):
    """The tokens of source by grammar g, white space and comments left
    out."""
    out = []
    pos = 0
    line, counted = 1, 0
    while pos < len(source):
        line += source.count("\n", counted, pos)
        counted = pos
        found = g.special(source, pos, out) if g.special is not None else None
        if found is None:
            m = g.pattern.match(source, pos)
            if m is None:
                raise SystemExit(f"{TOOL}: cannot read the source at line {line}")
            kind = next(k for k in g.kinds if m.group(k) is not None)
            found = (None if kind in ("space", "comment") else kind, m.end())
        kind, end = found
        if kind is not None:
            out.append(Token(kind, source[pos:end], pos, line))
        pos = end
    return out


def closing(t, i, name):
    """The index of the token that closes the bracket at t[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    depth = 0
    for j in range(i, len(t)):
        if t[j].text in pairs:
            depth += 1
        elif t[j].text in pairs.values():
            depth -= 1
            if depth == 0:
                return j
    raise SystemExit(f"{TOOL}: {name}: unmatched {t[i].text} at line {t[i].line}")


def mutated(source, m):
    return source[:m.start] + m.text + source[m.end:]


# Each operator, and what a mutant puts in its place, where both languages
# mean the same by it.
RELATIONAL = {"<": ["<=", ">="], "<=": ["<", ">"], ">": [">=", "<="], ">=": [">", "<"],
              "==": ["!="], "!=": ["=="]}
ARITHMETIC = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["*"],
              "<<": [">>"], ">>": ["<<"], "+=": ["-="], "-=": ["+="], "++": ["--"],
              "--": ["++"], "&&": ["||"], "||": ["&&"]}
