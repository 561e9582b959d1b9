#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what a run of dados costs next to the same job in plain C.

Builds dados as configured by default and with DADOS_STATIC=OFF, and
bench/dados.c with gcc -O2 both fully statically (the fair peer of the
default build) and dynamically. For each input it prints the instructions
valgrind's callgrind counts for the whole process, in an empty environment
so that the counts repeat, and the peak resident memory (bench/peak.c).
Every program must write the same bytes for every input.

usage: bench/bench.py [BUILD_DIR]   (default: build-bench beside the sources)
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MB = 1 << 20
REFUSED = 10_000


def answers(refused=b"", valid=50):
    """The count `valid` after the `refused` answers, then results 0 to 6 in turn."""
    return refused + b"%d\n" % valid + b"".join(b"%d\n" % (k % 7) for k in range(valid))


INPUTS = {
    "1 throw": answers(valid=1),
    "50 throws": answers(),
    f"{REFUSED:,} counts of 51, then 50 throws": answers(b"51\n" * REFUSED),
    "a 1 MB unreadable word, then 50 throws": answers(b"x" * MB + b"\n"),
}


def build(out):
    programs = {
        "dados": out / "default" / "dados",
        "dados, dynamic": out / "dynamic" / "dados",
        "C, static": out / "dados_c_static",
        "C, dynamic": out / "dados_c",
    }
    print("bench: building dados (default and DADOS_STATIC=OFF) and the C yardstick ...",
          file=sys.stderr, flush=True)
    for name, flags in (("default", []), ("dynamic", ["-DDADOS_STATIC=OFF"])):
        d = out / name
        subprocess.run(["cmake", "-S", ROOT, "-B", d, "-DBUILD_TESTING=OFF", *flags],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", d, "--target", "dados"], check=True,
                       stdout=subprocess.DEVNULL)
    c = ROOT / "bench" / "dados.c"
    subprocess.run(["gcc", "-O2", "-static", "-o", programs["C, static"], c], check=True)
    subprocess.run(["gcc", "-O2", "-o", programs["C, dynamic"], c], check=True)
    subprocess.run(["gcc", "-O2", "-static", "-o", out / "peak", ROOT / "bench" / "peak.c"],
                   check=True)
    return programs


def instructions(program, stdin):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                        program], stdin=stdin, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, env={}, check=True)
    return int(re.search(rb"Collected : (\d+)", r.stderr).group(1))


def measure(launcher, program, data, tmp):
    path = Path(tmp) / "stdin"
    path.write_bytes(data)
    with open(path, "rb") as f:
        count = instructions(program, f)
    with open(path, "rb") as f:
        r = subprocess.run([launcher, program], stdin=f, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env={})
    if r.returncode != 0:
        sys.exit(f"bench: {program} exited {r.returncode}")
    return count, int(re.search(rb"peak (\d+)", r.stderr).group(1)), r.stdout


def main():
    missing = [tool for tool in ("valgrind", "gcc", "cmake") if not shutil.which(tool)]
    if missing:
        print(f"bench: needs {', '.join(missing)} (Debian: apt-get install "
              f"{' '.join(missing)})", file=sys.stderr)
        return 2
    out = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build-bench"
    programs = build(out)
    print("bench: measuring ...", file=sys.stderr, flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        m = {(p, i): measure(out / "peak", path, data, tmp)
             for p, path in programs.items() for i, data in INPUTS.items()}
    for i in INPUTS:
        for p in programs:
            if m[p, i][2] != m["dados", i][2]:
                sys.exit(f"bench: '{p}' and dados write different bytes on '{i}'")

    names = list(programs)
    print("| input | " + " | ".join(names) + " | dados / C, static | peak KiB: "
          + " / ".join(names) + " |")
    print("|---|" + "---:|" * (len(names) + 1) + "---|")
    for i in INPUTS:
        counts = [f"{m[p, i][0]:,}" for p in names]
        ratio = m["dados", i][0] / m["C, static", i][0]
        peaks = " / ".join(f"{m[p, i][1]:,}" for p in names)
        print(f"| {i} | " + " | ".join(counts) + f" | {ratio:.2f} | {peaks} |")

    labels = list(INPUTS)

    def extra(p, i, per):
        return (m[p, labels[i]][0] - m[p, labels[1]][0]) / per

    run50 = m["dados", labels[1]][0] / m["C, static", labels[1]][0]
    refused = extra("dados", 2, REFUSED) / extra("C, static", 2, REFUSED)
    per_byte = extra("dados", 3, MB)
    print()
    for what, value, target in (
            ("50-throw run, dados / C static", run50, 1.00),
            (f"one refused answer, dados / C static ({extra('dados', 2, REFUSED):,.0f} "
             f"against {extra('C, static', 2, REFUSED):,.0f} instructions)", refused, 0.50),
            ("dropping a 1 MB unreadable word, instructions a byte", per_byte, 15)):
        verdict = "met" if value <= target else "NOT MET"
        print(f"{what}: {value:.2f} (target <= {target:.2f}): {verdict}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
