#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what a run of dados costs next to the same job in plain C.

Builds dados linked statically against glibc (DADOS_STATIC=ON), as a plain
configure gives it (dynamic, the build a newcomer and a distribution make),
with clang++ on libc++ (statically), and on musl (the musl preset's static
PIE), and bench/dados.c with gcc -O2 both fully statically (the fair peer
of the static builds) and dynamically (the peer of the dynamic one); and
bench/floor.c, a program whose start only exits. For each input it prints
the instructions valgrind's callgrind counts for the whole process, in an
empty environment so that the counts repeat (and once more for one throw
with LANG=C.UTF-8), and the peak resident memory of the program's own
address space (bench/peak.c). Every program must write the same bytes for
every input.

Then it times whole runs by the wall clock: bench/loop.c runs two programs
in turn, exec by exec, a few thousand times, and the median of the ratios
of each turn is printed with its spread (the quartiles). Timings are
reported, never asserted.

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
TURNS = 2000
BULK_TURNS = 40
BULK = 100 * MB
# The static build's instructions for one throw with reads of 4 KiB and
# blocks of 16 bytes, counted the same way: the larger ones must cost a run
# nothing.
ONE_THROW_BEFORE = 18_458
STATIC, LIBCXX = "dados, static", "dados, libc++, static"


def answers(refused=b"", valid=50):
    """The count `valid` after the `refused` answers, then results 0 to 6 in turn."""
    return refused + b"%d\n" % valid + b"".join(b"%d\n" % (k % 7) for k in range(valid))


INPUTS = {
    "the typical session": (ROOT / "tests" / "fixtures" / "tipica.in").read_bytes(),
    "1 throw": answers(valid=1),
    "50 throws": answers(),
    f"{REFUSED:,} counts of 51, then 50 throws": answers(b"51\n" * REFUSED),
    "a 1 MB unreadable word, then 50 throws": answers(b"x" * MB + b"\n"),
    "1 MB of white space, then 50 throws": answers(b" \t\n" * (MB // 3) + b" "),
}
TYPICAL, ONE, FIFTY, REFUSALS, WORD, WHITE = INPUTS


def build(out):
    programs = {
        STATIC: out / "static" / "dados",
        "dados, dynamic": out / "dynamic" / "dados",
        LIBCXX: out / "libcxx" / "dados",
        "dados, musl": out / "musl" / "dados",
        "C, static": out / "dados_c_static",
        "C, dynamic": out / "dados_c",
    }
    print("bench: building dados (static, dynamic, libc++, musl) and the C yardstick ...",
          file=sys.stderr, flush=True)
    for name, flags in (("static", ["-DDADOS_STATIC=ON"]), ("dynamic", []),
                        ("libcxx", ["-DCMAKE_CXX_COMPILER=clang++", "-DDADOS_STATIC=ON",
                                    "-DCMAKE_CXX_FLAGS=-stdlib=libc++"]),
                        ("musl", [f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake' / 'musl.cmake'}",
                                  "-DDADOS_STATIC=PIE"])):
        d = out / name
        subprocess.run(["cmake", "-S", ROOT, "-B", d, "-DBUILD_TESTING=OFF", *flags],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", d, "--target", "dados"], check=True,
                       stdout=subprocess.DEVNULL)
    # The WebAssembly module, where wasi-libc and Node are here, and an empty
    # module beside it: Node's own start is most of a run.
    if Path("/usr/lib/wasm32-wasi/libc.a").exists() and shutil.which("node"):
        d = out / "wasi"
        subprocess.run(["cmake", "-S", ROOT, "-B", d, "-DBUILD_TESTING=OFF",
                        f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake' / 'wasi.cmake'}"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", d, "--target", "dados"], check=True,
                       stdout=subprocess.DEVNULL)
        (out / "empty.c").write_text("int main(void) { return 0; }\n")
        subprocess.run(["clang", "--target=wasm32-wasi", "--sysroot=/usr", "-O2", "-o",
                        out / "empty.wasm", out / "empty.c"], check=True)
        runner = ROOT / "packaging" / "dados-wasi.mjs"
        for name, module in (("wasi-dados", d / "dados"), ("wasi-empty", out / "empty.wasm")):
            script = out / name
            script.write_text(f"#!/usr/bin/env -S {shutil.which('node')} {runner} {module}\n")
            script.chmod(0o755)
    c = ROOT / "bench" / "dados.c"
    subprocess.run(["gcc", "-O2", "-static", "-o", programs["C, static"], c], check=True)
    subprocess.run(["gcc", "-O2", "-o", programs["C, dynamic"], c], check=True)
    for tool in ("peak", "loop"):
        subprocess.run(["gcc", "-O2", "-static", "-o", out / tool,
                        ROOT / "bench" / f"{tool}.c"], check=True)
    subprocess.run(["gcc", "-O2", "-static", "-nostdlib", "-o", out / "floor",
                    ROOT / "bench" / "floor.c"], check=True)
    return programs


def instructions(program, stdin, env=None):
    """Counted from one short path for every build, a copy in the bench's own
    folder: a C library's start reads the program's name, at a few
    instructions a byte, so the checkout's path would show in the counts."""
    with tempfile.TemporaryDirectory() as stage:
        shutil.copy2(program, Path(stage) / "dados")
        r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                            "./dados"], stdin=stdin, stdout=subprocess.DEVNULL, cwd=stage,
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


def wall_ratio(loop, a, b, path, turns=TURNS):
    """a's time over b's, run in turn exec by exec: the median of the turns'
    ratios, its quartiles, and the median times in microseconds."""
    r = subprocess.run([loop, path, str(turns), a, b], capture_output=True, env={}, check=True)
    times = [tuple(int(t) for t in line.split()) for line in r.stdout.decode().splitlines()]
    ratios = sorted(ta / tb for ta, tb in times)
    q1, median, q3 = statistics.quantiles(ratios, n=4)
    return (median, q1, q3, statistics.median(t[0] for t in times) / 1000,
            statistics.median(t[1] for t in times) / 1000)


def main():
    missing = [tool for tool in ("valgrind", "gcc", "cmake", "clang++") if not shutil.which(tool)]
    if not Path("/usr/lib/x86_64-linux-musl/rcrt1.o").exists():
        missing.append("musl")
    if missing:
        print(f"bench: needs {', '.join(missing)} (Debian: apt-get install valgrind gcc cmake "
              f"clang libc++-14-dev libc++abi-14-dev musl-tools)", file=sys.stderr)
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
                if m[p, i][2] != m[STATIC, i][2]:
                    sys.exit(f"bench: '{p}' and 'dados, static' write different bytes on '{i}'")
        # A UTF-8 locale makes dados ask whether its output is a terminal.
        utf8 = {"LANG": "C.UTF-8"}
        for p in (STATIC, "C, static"):
            with open(paths[ONE], "rb") as f:
                m[p, "utf8"] = instructions(programs[p], f, utf8)
        print("bench: timing whole runs ...", file=sys.stderr, flush=True)
        bulk = Path(tmp) / "bulk"
        bulk.write_bytes(answers(b" \t\n" * (BULK // 3) + b" "))
        word = Path(tmp) / "word"
        word.write_bytes(answers(b"x" * BULK + b"\n"))
        loop, floor = out / "loop", out / "floor"
        floor_peak = measure(out / "peak", floor, paths[ONE])[1]
        wall = {}
        for i in (ONE, FIFTY):
            for p in (STATIC, "dados, musl"):
                wall[p, "C, static", i] = wall_ratio(loop, programs[p], programs["C, static"],
                                                     paths[i])
                wall[p, "the floor", i] = wall_ratio(loop, programs[p], floor, paths[i])
            wall[LIBCXX, STATIC, i] = wall_ratio(loop, programs[LIBCXX], programs[STATIC],
                                                 paths[i])
        wall["dados, dynamic", "C, dynamic", TYPICAL] = wall_ratio(
            loop, programs["dados, dynamic"], programs["C, dynamic"], paths[TYPICAL])
        wall[LIBCXX, STATIC, "100 MiB of white space"] = wall_ratio(
            loop, programs[LIBCXX], programs[STATIC], bulk, BULK_TURNS)
        if (out / "wasi-dados").exists():
            for i in (ONE, FIFTY):
                wall["dados, wasm32 under Node", "an empty module under Node", i] = wall_ratio(
                    loop, out / "wasi-dados", out / "wasi-empty", paths[i], 200)
        cat = shutil.which("cat")
        for what, path in (("100 MiB of white space", bulk), ("a 100 MiB word", word)):
            wall["dados, dynamic", "cat", what] = wall_ratio(loop, programs["dados, dynamic"],
                                                             cat, path, BULK_TURNS)

    print(f"peak of the floor, a bare _start, as the peak column counts it: {floor_peak} KiB")
    print()
    names = list(programs)
    print("| input | " + " | ".join(names) + " | dados, static / C, static | peak KiB: "
          + " / ".join(names) + " |")
    print("|---|" + "---:|" * (len(names) + 1) + "---|")
    for i in INPUTS:
        counts = [f"{m[p, i][0]:,}" for p in names]
        ratio = m[STATIC, i][0] / m["C, static", i][0]
        peaks = " / ".join(f"{m[p, i][1]:,}" for p in names)
        print(f"| {i} | " + " | ".join(counts) + f" | {ratio:.2f} | {peaks} |")

    def extra(p, i, per):
        return (m[p, i][0] - m[p, FIFTY][0]) / per

    def ratio(a, b, i):
        return m[a, i][0] / m[b, i][0]

    refused = {p: extra(p, REFUSALS, REFUSED) for p in programs}
    per_byte = {p: extra(p, WORD, MB) for p in programs}
    per_white = {p: extra(p, WHITE, MB) for p in programs}
    libcxx = max([ratio(LIBCXX, STATIC, i) for i in INPUTS]
                 + [refused[LIBCXX] / refused[STATIC],
                    per_byte[LIBCXX] / per_byte[STATIC],
                    per_white[LIBCXX] / per_white[STATIC]])
    libcxx_wall = max(w[0] for k, w in wall.items() if k[0] == LIBCXX)
    musl_c = max(wall["dados, musl", "C, static", i][0] for i in (ONE, FIFTY))
    musl_floor = wall["dados, musl", "the floor", ONE][0]
    targets = [
        ("1-throw run, static build / C static", ratio(STATIC, "C, static", ONE), 0.75),
        ("1-throw run with LANG=C.UTF-8, static build / C static",
         m[STATIC, "utf8"] / m["C, static", "utf8"], 0.75),
        ("50-throw run, static build / C static", ratio(STATIC, "C, static", FIFTY), 0.35),
        (f"one refused answer, static build / C static ({refused[STATIC]:,.0f} against "
         f"{refused['C, static']:,.0f} instructions)",
         refused[STATIC] / refused["C, static"], 0.20),
        ("static build, dropping a 1 MB unreadable word, instructions a byte",
         per_byte[STATIC], 2),
        ("static build, skipping 1 MB of white space, instructions a byte", per_white[STATIC], 2),
        ("libc++ static build / glibc static build, instructions, worst of every row and "
         "measure above", libcxx, 1.05),
        ("libc++ static build / glibc static build, wall clock, worst of 1 throw, 50 throws "
         "and 100 MiB of white space", libcxx_wall, 1.05),
        ("musl build, 1-throw run, instructions", m["dados, musl", ONE][0], 3000),
        ("musl build, wall clock / C static, worse of 1 and 50 throws", musl_c, 0.60),
        ("musl build, wall clock / the floor, 1 throw", musl_floor, 1.25),
        ("musl build, instructions a byte: white space / dropped word",
         max(per_white["dados, musl"], per_byte["dados, musl"]), 11),
        ("dynamic build / dynamic C, 1 throw", ratio("dados, dynamic", "C, dynamic", ONE), 1.10),
        ("dynamic build / dynamic C, the typical session, instructions",
         ratio("dados, dynamic", "C, dynamic", TYPICAL), 1.00),
        ("dynamic build / dynamic C, the typical session, wall clock",
         wall["dados, dynamic", "C, dynamic", TYPICAL][0], 1.00),
        ("static build, 1-throw run, instructions against the 4 KiB reads' "
         f"{ONE_THROW_BEFORE:,}", m[STATIC, ONE][0] / ONE_THROW_BEFORE, 1.02),
        ("100 MiB of white space, dynamic build / cat, wall clock",
         wall["dados, dynamic", "cat", "100 MiB of white space"][0], 1.6),
        ("a 100 MiB word, dynamic build / cat, wall clock",
         wall["dados, dynamic", "cat", "a 100 MiB word"][0], 1.6),
        ("peak memory, 50 throws, static build / C static (KiB)",
         m[STATIC, FIFTY][1] / m["C, static", FIFTY][1], 1.00),
    ]
    print()
    for what, value, target in targets:
        verdict = "met" if value <= target else "NOT MET"
        print(f"{what}: {value:.2f} (target <= {target:.2f}): {verdict}")
    print()
    print(f"musl build, instructions a byte: white space {per_white['dados, musl']:.2f}, "
          f"dropped word {per_byte['dados, musl']:.2f}; static build: white space "
          f"{per_white[STATIC]:.2f}, dropped word {per_byte[STATIC]:.2f}")
    print()
    for (a, b, i), (r, q1, q3, ta, tb) in wall.items():
        print(f"wall clock, {i}, {a} / {b}: median {r:.2f}, quartiles {q1:.2f} to {q3:.2f} "
              f"(median {ta:.0f} against {tb:.0f} us a run)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
