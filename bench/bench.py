#!/usr/bin/env python3
"""Measures what a run of dados costs next to the same job in plain C.

Builds dados as configured by default (and, for comparison, with
DADOS_STATIC=OFF), builds bench/dados.c with gcc -O2, and for each input
prints the instructions callgrind counts for the whole process and its peak
resident memory (bench/peak.c). Runs have an empty environment so that the counts repeat.

usage: bench/bench.py [BUILD_DIR]   (default: build-bench beside the sources)
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def answers(refused, valid=50):
    """The count 50 (or `valid`), `refused` answers of 7, then the results."""
    results = b"".join(b"%d\n" % (k % 6) for k in range(valid))
    return b"%d\n" % valid + b"7\n" * refused + results


INPUTS = [
    ("1 throw", answers(0, valid=1)),
    ("50 throws", answers(0)),
    ("10 000 refused, then 50", answers(10_000)),
    ("100 000 refused, then 50", answers(100_000)),
]


def build(out):
    for name, flags in (("default", []), ("dynamic", ["-DDADOS_STATIC=OFF"])):
        d = out / name
        subprocess.run(["cmake", "-S", ROOT, "-B", d, "-DBUILD_TESTING=OFF", *flags],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", d, "--target", "dados"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["gcc", "-O2", "-o", out / "dados_c", ROOT / "bench" / "dados.c"], check=True)
    subprocess.run(["gcc", "-O2", "-static", "-o", out / "peak", ROOT / "bench" / "peak.c"],
                   check=True)
    return {
        "dados, default build": out / "default" / "dados",
        "dados, DADOS_STATIC=OFF": out / "dynamic" / "dados",
        "plain C yardstick (gcc -O2, dynamic)": out / "dados_c",
    }


def instructions(program, stdin):
    valgrind = shutil.which("valgrind")
    r = subprocess.run([valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       env={}, check=True)
    return int(re.search(rb"Collected : (\d+)", r.stderr).group(1))


def peak_kib_and_output(launcher, program, stdin):
    r = subprocess.run([launcher, program], stdin=stdin, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env={})
    if r.returncode != 0:
        sys.exit(f"bench: {program} exited {r.returncode}")
    return int(re.search(rb"peak (\d+)", r.stderr).group(1)), r.stdout


def measure(launcher, program, data, tmp):
    path = Path(tmp) / "stdin"
    path.write_bytes(data)
    with open(path, "rb") as f:
        count = instructions(program, f)
    with open(path, "rb") as f:
        kib, output = peak_kib_and_output(launcher, program, f)
    return count, kib, output


def main():
    out = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build-bench"
    programs = build(out)
    launcher = out / "peak"
    yardstick = list(programs)[-1]
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name, program in programs.items():
            results[name] = [measure(launcher, program, data, tmp) for _, data in INPUTS]
    # The yardstick must do the same job: the same bytes out for every input.
    for name in programs:
        for (label, _), mine, theirs in zip(INPUTS, results[name], results[yardstick]):
            if mine[2] != theirs[2]:
                sys.exit(f"bench: {name} and the yardstick differ on '{label}'")

    for name in programs:
        print(f"\n{name}")
        print(f"  {'input':<26} {'instructions':>13} {'ratio to C':>10} {'peak KiB':>9}")
        for (label, _), (count, kib, _), (c_count, _, _) in zip(INPUTS, results[name],
                                                                results[yardstick]):
            print(f"  {label:<26} {count:>13,} {count / c_count:>10.2f} {kib:>9,}")
        per_answer = (results[name][3][0] - results[name][2][0]) / 90_000
        print(f"  each refused answer from 10 000 to 100 000: {per_answer:,.0f} instructions")


if __name__ == "__main__":
    main()
