#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what a run of dados costs next to the same job in plain C.

Builds dados as configured by default, with DADOS_STATIC=OFF, and with
clang++ on libc++, and bench/dados.c with gcc -O2 both fully statically (the
fair peer of the default build) and dynamically. For each input it prints
the instructions valgrind's callgrind counts for the whole process, in an
empty environment so that the counts repeat (and once more for one throw
with LANG=C.UTF-8), and the peak resident memory
(bench/peak.c). Every program must write the same bytes for every input.

Then it times whole runs by the wall clock: bench/loop.c runs one program a
few hundred times, the two programs take turns loop by loop, and the median
of the pairwise ratios is printed. Timings are reported, never asserted.

usage: bench/bench.py [BUILD_DIR]   (default: build-bench beside the sources)
"""
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MB = 1 << 20
REFUSED = 10_000
LOOP_RUNS = 300
LOOP_PAIRS = 15


def answers(refused=b"", valid=50):
    """The count `valid` after the `refused` answers, then results 0 to 6 in turn."""
    return refused + b"%d\n" % valid + b"".join(b"%d\n" % (k % 7) for k in range(valid))


INPUTS = {
    "1 throw": answers(valid=1),
    "50 throws": answers(),
    f"{REFUSED:,} counts of 51, then 50 throws": answers(b"51\n" * REFUSED),
    "a 1 MB unreadable word, then 50 throws": answers(b"x" * MB + b"\n"),
}
ONE, FIFTY, REFUSALS, WORD = INPUTS


def build(out):
    programs = {
        "dados": out / "default" / "dados",
        "dados, dynamic": out / "dynamic" / "dados",
        "dados, libc++": out / "libcxx" / "dados",
        "C, static": out / "dados_c_static",
        "C, dynamic": out / "dados_c",
    }
    print("bench: building dados (default, DADOS_STATIC=OFF, libc++) and the C yardstick ...",
          file=sys.stderr, flush=True)
    for name, flags in (("default", []), ("dynamic", ["-DDADOS_STATIC=OFF"]),
                        ("libcxx", ["-DCMAKE_CXX_COMPILER=clang++",
                                    "-DCMAKE_CXX_FLAGS=-stdlib=libc++"])):
        d = out / name
        subprocess.run(["cmake", "-S", ROOT, "-B", d, "-DBUILD_TESTING=OFF", *flags],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", d, "--target", "dados"], check=True,
                       stdout=subprocess.DEVNULL)
    c = ROOT / "bench" / "dados.c"
    subprocess.run(["gcc", "-O2", "-static", "-o", programs["C, static"], c], check=True)
    subprocess.run(["gcc", "-O2", "-o", programs["C, dynamic"], c], check=True)
    for tool in ("peak", "loop"):
        subprocess.run(["gcc", "-O2", "-static", "-o", out / tool,
                        ROOT / "bench" / f"{tool}.c"], check=True)
    return programs


def instructions(program, stdin, env=None):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                        program], stdin=stdin, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, env=env or {}, check=True)
    return int(re.search(rb"Collected : (\d+)", r.stderr).group(1))


def measure(launcher, program, path):
    with open(path, "rb") as f:
        count = instructions(program, f)
    with open(path, "rb") as f:
        r = subprocess.run([launcher, program], stdin=f, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env={})
    if r.returncode != 0:
        sys.exit(f"bench: {program} exited {r.returncode}")
    return count, int(re.search(rb"peak (\d+)", r.stderr).group(1)), r.stdout


def wall_ratio(loop, a, b, path):
    """The median over the pairs of loops of a's time over b's."""
    def once(program):
        r = subprocess.run([loop, path, str(LOOP_RUNS), program], capture_output=True,
                           env={}, check=True)
        return int(r.stdout)

    ratios = []
    for _ in range(LOOP_PAIRS):
        ta, tb = once(a), once(b)
        ratios.append(ta / tb)
    return statistics.median(ratios), ta / LOOP_RUNS / 1000, tb / LOOP_RUNS / 1000


def main():
    missing = [tool for tool in ("valgrind", "gcc", "cmake", "clang++") if not shutil.which(tool)]
    if missing:
        print(f"bench: needs {', '.join(missing)} (Debian: apt-get install valgrind gcc cmake "
              f"clang libc++-14-dev libc++abi-14-dev)", file=sys.stderr)
        return 2
    out = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build-bench"
    programs = build(out)
    print("bench: measuring ...", file=sys.stderr, flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        paths = {}
        for i, data in INPUTS.items():
            paths[i] = Path(tmp) / f"input{len(paths)}"
            paths[i].write_bytes(data)
        m = {(p, i): measure(out / "peak", path, paths[i])
             for p, path in programs.items() for i in INPUTS}
        for i in INPUTS:
            for p in programs:
                if m[p, i][2] != m["dados", i][2]:
                    sys.exit(f"bench: '{p}' and dados write different bytes on '{i}'")
        # A UTF-8 locale makes dados ask whether its output is a terminal.
        utf8 = {"LANG": "C.UTF-8"}
        for p in ("dados", "C, static"):
            with open(paths[ONE], "rb") as f:
                m[p, "utf8"] = instructions(programs[p], f, utf8)
        print("bench: timing whole runs ...", file=sys.stderr, flush=True)
        wall = {i: wall_ratio(out / "loop", programs["dados"], programs["C, static"], paths[i])
                for i in (ONE, FIFTY)}

    names = list(programs)
    print("| input | " + " | ".join(names) + " | dados / C, static | peak KiB: "
          + " / ".join(names) + " |")
    print("|---|" + "---:|" * (len(names) + 1) + "---|")
    for i in INPUTS:
        counts = [f"{m[p, i][0]:,}" for p in names]
        ratio = m["dados", i][0] / m["C, static", i][0]
        peaks = " / ".join(f"{m[p, i][1]:,}" for p in names)
        print(f"| {i} | " + " | ".join(counts) + f" | {ratio:.2f} | {peaks} |")

    def extra(p, i, per):
        return (m[p, i][0] - m[p, FIFTY][0]) / per

    def ratio(a, b, i):
        return m[a, i][0] / m[b, i][0]

    refused = {p: extra(p, REFUSALS, REFUSED) for p in programs}
    per_byte = {p: extra(p, WORD, MB) for p in programs}
    libcxx = max([ratio("dados, libc++", "dados", i) for i in (ONE, FIFTY)]
                 + [refused["dados, libc++"] / refused["dados"],
                    per_byte["dados, libc++"] / per_byte["dados"]])
    targets = [
        ("1-throw run, dados / C static", ratio("dados", "C, static", ONE), 0.75),
        ("1-throw run with LANG=C.UTF-8, dados / C static",
         m["dados", "utf8"] / m["C, static", "utf8"], 0.75),
        ("50-throw run, dados / C static", ratio("dados", "C, static", FIFTY), 0.35),
        (f"one refused answer, dados / C static ({refused['dados']:,.0f} against "
         f"{refused['C, static']:,.0f} instructions)",
         refused["dados"] / refused["C, static"], 0.20),
        ("dropping a 1 MB unreadable word, instructions a byte", per_byte["dados"], 8),
        ("libc++ build / default build, worst of the four measures above", libcxx, 1.10),
        ("dynamic build / dynamic C, 1 throw", ratio("dados, dynamic", "C, dynamic", ONE), 1.10),
        ("peak memory, 50 throws, dados / C static (KiB)",
         m["dados", FIFTY][1] / m["C, static", FIFTY][1], 1.00),
    ]
    print()
    for what, value, target in targets:
        verdict = "met" if value <= target else "NOT MET"
        print(f"{what}: {value:.2f} (target <= {target:.2f}): {verdict}")
    print()
    for i, (r, ta, tb) in wall.items():
        print(f"wall clock, {i}, dados / C static: median {r:.2f} over {LOOP_PAIRS} pairs of "
              f"{LOOP_RUNS}-run loops (last pair {ta:.0f} against {tb:.0f} us a run)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
