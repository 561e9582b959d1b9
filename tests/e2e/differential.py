#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs two builds of dados (for example on two standard libraries), or
one build and the rules of tests/e2e/model.py (A given as `model`), on the
same random inputs and requires the same bytes on standard output and
standard error, and the same exit status. The inputs are words of the
number syntax and its near misses: signs, 0 and 0x prefixes, digits of
every base, overflows, garbage bytes, long words, and runs of the six
white-space characters, short and long.

A build for Windows runs through --emulator-b (wine); with --crlf-b every
line end it writes, on either stream, must be CR LF, and is then read as the
LF of the other build.

usage: differential.py [--emulator-b COMMAND] [--crlf-b] model|DADOS_A DADOS_B [COUNT [SEED]]
"""
import argparse
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402
from emulator import LoaderAborts  # noqa: E402

TIMEOUT = 20  # seconds; a run that needs more is hung

WHITE = [b" ", b"\t", b"\n", b"\v", b"\f", b"\r"]
PIECES = [b"-", b"+", b"0", b"0x", b"0X", b"x", b"a", b"F", b"g", b"8", b"9", b".", b"\xff",
          b"\xe7", b"\x00", b"2147483647", b"2147483648", b"4294967297", b"0" * 30,
          model.MARK, model.MARK[:2]]


def word(rng):
    if rng.random() < 0.05:
        return rng.choice([b"z", b"0", b"9", b"\xe7"]) * rng.randint(10, 120)
    if rng.random() < 0.5:
        return b"%d" % rng.choice([rng.randint(-2, 8), rng.randint(0, 60), rng.randint(-99, 99)])
    pieces = [rng.choice(PIECES) for _ in range(rng.randint(1, 4))]
    if rng.random() < 0.5:
        pieces.append(b"%d" % rng.randint(0, 70))
    return b"".join(pieces)


def white(rng):
    """Mostly one or two bytes; now and then a long run, of one byte or mixed."""
    if rng.random() < 0.9:
        return rng.choice(WHITE) * rng.randint(1, 2)
    if rng.random() < 0.5:
        return rng.choice(WHITE) * rng.randint(3, 80)
    return b"".join(rng.choice(WHITE) for _ in range(rng.randint(3, 80)))


def random_input(rng):
    words = [word(rng) for _ in range(rng.randint(0, 70))]
    separators = [white(rng) for _ in words]
    data = b"".join(w + s for w, s in zip(words, separators))
    if rng.random() < 0.1:
        data = rng.choice([model.MARK, model.MARK[:2]]) + data
    return data[:-1] if data and rng.random() < 0.3 else data


def lf(stream):
    """The stream with its CR LF line ends read as LF; a bare LF is kept as
    a mark that the other build never writes."""
    return stream.replace(b"\r\n", b"\0crlf\0").replace(b"\n", b"<bare LF>").replace(
        b"\0crlf\0", b"\n")


def run(command, data, crlf=False):
    if command == ["model"]:
        return model.run(data)
    r = subprocess.run(command, input=data, capture_output=True, timeout=TIMEOUT)
    if crlf:
        return lf(r.stdout), lf(r.stderr), r.returncode
    return r.stdout, r.stderr, r.returncode


def main():
    parser = argparse.ArgumentParser(usage=__doc__.strip().splitlines()[-1][len("usage: "):])
    parser.add_argument("--emulator-b", default="")
    parser.add_argument("--crlf-b", action="store_true")
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("count", nargs="?", type=int, default=3000)
    parser.add_argument("seed", nargs="?", type=int, default=1)
    args = parser.parse_args()
    a, b, count, seed = args.a, args.b, args.count, args.seed
    command_b = [*args.emulator_b.split(), b]
    rng = random.Random(seed)
    reports = {0: 0, 1: 0}
    restarted = 0
    aborts = LoaderAborts(args.emulator_b)
    for k in range(count):
        data = random_input(rng)
        try:
            ra, rb = run([a], data), run(command_b, data, args.crlf_b)
            while aborts.again(rb[2], rb[1]):
                rb = run(command_b, data, args.crlf_b)
        except subprocess.TimeoutExpired as e:
            print(f"FAIL on input {k} (seed {seed}): {data!r}\n  {e.cmd[-1]}: no end after "
                  f"{TIMEOUT} s")
            return 1
        # The program always writes its first prompt, so a run under the
        # emulator that wrote nothing at all never started it; this was seen
        # once in thousands of runs under wine. Such a run is made again.
        for _ in range(2):
            if not (args.emulator_b and rb[:2] == (b"", b"") and rb != ra):
                break
            restarted += 1
            rb = run(command_b, data, args.crlf_b)
        if ra != rb:
            print(f"FAIL on input {k} (seed {seed}): {data!r}\n  {a}: {ra!r}\n  {b}: {rb!r}"
                  + (f"\n  {aborts.why(rb[2], rb[1])}" if aborts.why(rb[2], rb[1]) else ""))
            return 1
        reports[ra[2]] = reports.get(ra[2], 0) + 1
    print(f"ok   {count} random inputs, the same bytes and status from both "
          f"({reports[0]} complete reports, {reports[1]} stopped runs"
          + (f"; {restarted} runs that the emulator never started, made again" if restarted else "")
          + aborts.summary() + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
