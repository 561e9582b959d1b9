#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs two builds of dados (for example on two standard libraries) on the
same random inputs and requires the same bytes on standard output and
standard error, and the same exit status. The inputs are words of the
number syntax and its near misses: signs, 0 and 0x prefixes, digits of
every base, overflows, garbage bytes, and all six white-space characters.

usage: differential.py DADOS_A DADOS_B [COUNT [SEED]]
"""
import random
import subprocess
import sys

WHITE = [b" ", b"\t", b"\n", b"\v", b"\f", b"\r"]
PIECES = [b"-", b"+", b"0", b"0x", b"0X", b"x", b"a", b"F", b"g", b"8", b"9", b".", b"\xff",
          b"\xe7", b"\x00", b"2147483647", b"2147483648", b"4294967297", b"0" * 30]


def word(rng):
    if rng.random() < 0.5:
        return b"%d" % rng.choice([rng.randint(-2, 8), rng.randint(0, 60), rng.randint(-99, 99)])
    pieces = [rng.choice(PIECES) for _ in range(rng.randint(1, 4))]
    if rng.random() < 0.5:
        pieces.append(b"%d" % rng.randint(0, 70))
    return b"".join(pieces)


def random_input(rng):
    words = [word(rng) for _ in range(rng.randint(0, 70))]
    separators = [rng.choice(WHITE) * rng.randint(1, 2) for _ in words]
    data = b"".join(w + s for w, s in zip(words, separators))
    return data[:-1] if data and rng.random() < 0.3 else data


def run(program, data):
    r = subprocess.run([program], input=data, capture_output=True, timeout=20)
    return r.stdout, r.stderr, r.returncode


def main():
    a, b = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(seed)
    reports = {0: 0, 1: 0}
    for k in range(count):
        data = random_input(rng)
        ra, rb = run(a, data), run(b, data)
        if ra != rb:
            print(f"FAIL on input {k} (seed {seed}): {data!r}\n  {a}: {ra!r}\n  {b}: {rb!r}")
            return 1
        reports[ra[2]] = reports.get(ra[2], 0) + 1
    print(f"ok   {count} random inputs, the same bytes and status from both "
          f"({reports[0]} complete reports, {reports[1]} stopped runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
