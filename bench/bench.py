#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures what a run of dados costs next to the same job in plain C, and
next to the program as it was at an earlier revision.

Builds dados linked statically against glibc (DADOS_STATIC=ON), as a plain
configure gives it (dynamic, the build a newcomer and a distribution make),
with clang++ on libc++ (statically), and on musl (the musl preset's static
PIE); the static and musl builds once more from an earlier revision
(--baseline, git archive of it beside the build folders); the same job in
C with gcc -O2, bench/dados.c as it is (which flushes before every read)
and with -DAO_STDIO (which leaves writing to stdio), each both fully
statically (the peers of the static builds) and dynamically (the peers of
the dynamic one), every "/ C" figure against the stronger of the two;
bench/floor.c, a program whose
start only exits; and, where wasi-libc and a Node that runs it are here, the
WebAssembly module beside an empty module. Every program must write the
same bytes for every input.

For each input it prints the instructions valgrind's callgrind counts, in
an empty environment so that the counts repeat: for the whole process, and
for the program's own `main` and what it calls, apart from the C library's
start and exit. Then the peak resident memory of the program's own address
space (bench/peak.c), and the write calls each run makes (strace), to a
pipe and to a file.

Then it times whole runs: bench/loop.c runs two programs in turn, exec by
exec, and each pair's ratio is printed as the median of the turns' ratios
with its quartiles, both by CPU time (user and system time from wait4: what
the run cost itself, which holds on a busy machine) and by the wall clock
(which holds only where the machine was idle enough: the bench says how busy
the rest of the machine was during each pair, from /proc/stat, and holds a
wall-clock target only where it was idle enough).

A row whose tools are missing here (valgrind, strace, clang++ and libc++,
musl, wasi-libc, a Node that runs the module, git and the earlier revision)
is skipped with a line that says why. Timings are reported, never asserted.

Last, where binaryen, the browsers and the npm packages of tests/web are
here, bench/web.mjs measures the web page the wasi build makes: its size,
and its times in headless chromium and firefox-esr.

usage: bench/bench.py [--smoke] [--baseline REV] [BUILD_DIR]
       (default: build-bench beside the sources; --smoke runs every step
       with small inputs and few turns, to try the bench itself: its figures
       are no measure)
"""
import argparse
import concurrent.futures
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import types
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MB = 1 << 20
# The last revision that flushed its output before every prompt, whatever
# the next read would do: what the write counts and CPU times compare with.
BASELINE = "ca56678"
# The static build's instructions for one throw with reads of 4 KiB and
# blocks of 16 bytes, counted the same way: the larger ones must cost a run
# nothing.
ONE_THROW_BEFORE = 18_458
# The wall clock is held only where the rest of the machine kept at most
# this share of the processors busy while the pair ran.
IDLE = 0.25
STATIC, DYNAMIC, LIBCXX, MUSL = ("dados, static", "dados, dynamic", "dados, libc++, static",
                                 "dados, musl")
C_STATIC, C_DYNAMIC, FLOOR, CAT = "C, static", "C, dynamic", "the floor", "cat"
# The same job in C with stdio as it comes, no flush of its own
# (bench/dados.c with -DAO_STDIO): the stronger peer, which every "/ C" figure and
# target takes where it beats the one that flushes before every read.
C_PLAIN, C_PLAIN_DYNAMIC = "C stdio, static", "C stdio, dynamic"
PEERS = {C_STATIC: (C_STATIC, C_PLAIN), C_DYNAMIC: (C_DYNAMIC, C_PLAIN_DYNAMIC)}
# The module under Node against an empty module: at most these on long
# white space and on lines padded with spaces.
NODE_WHITE_MOST, NODE_PADDED_MOST = 2.0, 2.5
# The CPU time of the static and musl builds against the stronger C, on 1
# throw, 50 throws and 10,000 refused answers: at most these. A short run of
# the static build is mostly glibc's start, the same in both.
CPU_AGAINST_C = {STATIC: (1.05, 1.05, 0.60), MUSL: (0.50, 0.50, 0.35)}
# The static build against a copy of itself: what the pairing gives alone.
TWIN = "a copy of dados, static"
WASM, EMPTY = "dados, wasm32 under Node", "an empty module under Node"
MUSL_START = "/usr/lib/x86_64-linux-musl/rcrt1.o"
WASI_LIBC = "/usr/lib/wasm32-wasi/libc.a"
DEBIAN = {"valgrind": "valgrind", "strace": "strace", "git": "git", "clang": "clang",
          "clang++": "clang libc++-14-dev libc++abi-14-dev", MUSL_START: "musl-tools",
          "node": "nodejs", WASI_LIBC: "wasi-libc lld llvm", "wasm-opt": "binaryen"}
# Each build of dados: its folder and what it needs besides gcc and CMake,
# and its CMake options, given the sources it is built from.
BUILDS = {
    STATIC: ("static", [], lambda src: ["-DDADOS_STATIC=ON"]),
    DYNAMIC: ("dynamic", [], lambda src: []),
    LIBCXX: ("libcxx", ["clang++"],
             lambda src: ["-DCMAKE_CXX_COMPILER=clang++", "-DDADOS_STATIC=ON",
                          "-DCMAKE_CXX_FLAGS=-stdlib=libc++"]),
    MUSL: ("musl", [MUSL_START],
           lambda src: [f"-DCMAKE_TOOLCHAIN_FILE={toolchain(src, 'musl')}",
                        "-DDADOS_STATIC=PIE"]),
}
# The builds made again from the earlier revision.
BASELINE_BUILDS = (STATIC, MUSL)

skipped = []
# The most instructions a byte that white space may cost, whatever the
# length of its runs; CR LF line ends against LF; one throw on musl; a
# UTF-16 file against the same answers in UTF-8.
WHITE_RUN_MOST, CRLF_MOST, MUSL_ONE_THROW_MOST, UTF16_MOST = 5, 1.10, 2_798, 2.0
RUNS = range(1, 301)  # the run lengths the sweep tries


def toolchain(src, name):
    """A toolchain file of the sources at src: under cmake/toolchains/, or
    directly under cmake/ in revisions older than that folder."""
    folder = src / "cmake" / "toolchains"
    return (folder if folder.is_dir() else src / "cmake") / f"{name}.cmake"


class Skip(Exception):
    """A row that cannot run here; the message says why."""


class Figures(dict):
    """Figures by their key; a figure that was not measured here is a Skip
    that names it, `name` given the key."""

    def __init__(self, name, figures=()):
        super().__init__(figures)
        self.name = name

    def __missing__(self, key):
        raise Skip(self.name(key))


def skip(row, why):
    skipped.append(f"skipped: {row}: {why}")
    print(f"bench: skipped {row}: {why}", file=sys.stderr, flush=True)


def lacking(needs):
    """Raises Skip naming what of `needs` (commands, or files by their full
    path) is not here, with Debian's packages for it."""
    gone = [n for n in needs if not (Path(n).exists() if n.startswith("/") else shutil.which(n))]
    if gone:
        packages = " ".join(DEBIAN[n] for n in gone)
        raise Skip(f"needs {', '.join(gone)} (Debian: apt-get install --no-install-recommends "
                   f"{packages})")


def step(*command, **kw):
    """Runs a build step; a failure is a Skip that quotes what it said."""
    r = subprocess.run([str(c) for c in command], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, **kw)
    if r.returncode != 0:
        lines = [line.strip() for line in r.stdout.decode(errors="replace").splitlines()
                 if line.strip()] or [""]
        # The first error and the line after it, which is where CMake says what.
        first = next((k for k, line in enumerate(lines) if "error" in line.lower()),
                     len(lines) - 1)
        said = " ".join(lines[first:first + 2])
        raise Skip(f"{Path(str(command[0])).name} exited {r.returncode}: {said}")
    return r


def cmake_build(src, folder, flags):
    step("cmake", "-S", src, "-B", folder, "-DBUILD_TESTING=OFF", *flags)
    step("cmake", "--build", folder, "--target", "dados")
    return folder / "dados"


def build_dados(name, src, out):
    folder, needs, flags = BUILDS[name]
    lacking(needs)
    return cmake_build(src, out / folder, flags(src))


def baseline_sources(rev, out):
    """The sources at `rev`, from git, in a folder of the build's own."""
    lacking(["git"])
    r = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", "--quiet",
                        f"{rev}^{{commit}}"], capture_output=True, text=True)
    if r.returncode != 0:
        raise Skip(f"git knows no revision {rev} here (a shallow clone, or sources "
                   "without their history?)")
    src = out / f"baseline-{r.stdout.strip()[:12]}"
    if not (src / "CMakeLists.txt").exists():
        src.mkdir(parents=True, exist_ok=True)
        archive = step("git", "-C", ROOT, "archive", r.stdout.strip()).stdout
        subprocess.run(["tar", "-x", "-C", src], input=archive, check=True)
    return src


def build_wasi(out):
    """The module and an empty one, each as a command that runs it under
    Node: Node's own start is most of a run."""
    lacking(["node", "clang", "clang++", WASI_LIBC])
    module = cmake_build(ROOT, out / "wasi",
                         [f"-DCMAKE_TOOLCHAIN_FILE={toolchain(ROOT, 'wasi')}"])
    (out / "empty.c").write_text("int main(void) { return 0; }\n")
    step("clang", "--target=wasm32-wasi", "--sysroot=/usr", "-O2", "-o", out / "empty.wasm",
         out / "empty.c")
    node = shutil.which("node")
    runner = ROOT / "packaging" / "dados-wasi.mjs"
    scripts = {}
    for name, wasm in ((WASM, module), (EMPTY, out / "empty.wasm")):
        script = scripts[name] = out / ("wasi-dados" if name == WASM else "wasi-empty")
        script.write_text(f"#!/usr/bin/env -S {node} {runner} {wasm}\n")
        script.chmod(0o755)
    r = subprocess.run([scripts[EMPTY]], stdin=subprocess.DEVNULL, capture_output=True)
    if r.returncode != 0:
        version = subprocess.run([node, "--version"], capture_output=True, text=True).stdout
        said = (r.stderr.decode(errors="replace").strip().splitlines() or [""])[-1]
        raise Skip(f"Node {version.strip()} does not run a module here (exit {r.returncode}: "
                   f"{said})")
    return scripts


def build(out, baseline):
    """Every program the bench runs, by name; what cannot be built is skipped."""
    print("bench: building dados (static, dynamic, libc++, musl, wasm32, and the static and "
          f"musl builds at {baseline}) and the C yardstick ...", file=sys.stderr, flush=True)
    tools = {}
    build_c(out)
    for tool in ("peak", "loop"):
        step("gcc", "-O2", "-static", "-o", out / tool, ROOT / "bench" / f"{tool}.c")
        tools[tool] = out / tool
    step("gcc", "-O2", "-static", "-nostdlib", "-o", out / "floor", ROOT / "bench" / "floor.c")

    jobs = {name: (build_dados, name, ROOT, out) for name in BUILDS}
    try:
        src = baseline_sources(baseline, out)
        jobs.update({f"{name}, {baseline}": (build_dados, name, src, src / "build")
                     for name in BASELINE_BUILDS})
    except Skip as e:
        skip(f"the builds at {baseline}", e)
    jobs[WASM] = (build_wasi, out)
    programs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        futures = {name: pool.submit(*job) for name, job in jobs.items()}
        for name, future in futures.items():
            try:
                programs[name] = future.result()
            except Skip as e:
                skip(name, e)
    wasi = programs.pop(WASM, {})
    programs.update(c_programs(out))
    return programs, wasi, tools, out / "floor"


def c_programs(out):
    return {C_STATIC: out / "dados_c_static", C_DYNAMIC: out / "dados_c",
            C_PLAIN: out / "dados_stdio_static", C_PLAIN_DYNAMIC: out / "dados_stdio"}


def build_c(out):
    """The C peers, static and dynamic: the one that flushes before every
    read and the one that leaves it to stdio."""
    for name, path in c_programs(out).items():
        plain = [] if name in (C_STATIC, C_DYNAMIC) else ["-DAO_STDIO"]
        static = ["-static"] if name in (C_STATIC, C_PLAIN) else []
        step("gcc", "-O2", *plain, *static, "-o", path, ROOT / "bench" / "dados.c")


def stage(out, programs):
    """Copies of the programs, made the same way into one folder, by name.
    An executable as the linker wrote it costs more CPU time an exec than a
    copy of it, whatever it holds (docs/performance.md has the figure), so
    every program runs as such a copy."""
    folder = out / "run"
    folder.mkdir(exist_ok=True)
    copies = {}
    for name, path in programs.items():
        copies[name] = folder / re.sub(r"\W+", "-", name)
        shutil.copy2(path, copies[name])
    return copies


def answers(refused=b"", valid=50):
    """The count `valid` after the `refused` answers, then results 0 to 6 in turn."""
    return refused + b"%d\n" % valid + b"".join(b"%d\n" % (k % 7) for k in range(valid))


def padded_lines(size):
    """Refused counts of 51, each on a line padded with spaces to 126 bytes,
    `size` bytes of them."""
    line = b"51" + b" " * 124 + b"\n"
    return line * (size // len(line))


def padded(k):
    """The count 50 and 50 results of 1, each followed by k spaces and a
    line end."""
    return b"50" + b" " * k + b"\n" + (b"1" + b" " * k + b"\n") * 50


def shapes(programs, refused=10_000):
    """The shapes of white space that real files bring, as (what, figure,
    bound) rows: runs of every length in RUNS after each answer, lines
    padded to 126 bytes, refused answers with CR LF line ends, the last two
    also in UTF-16 as PowerShell 5.1 saves them; and one throw on musl.
    Counted by callgrind for the static and musl builds of `programs`."""
    lacking(["valgrind"])
    builds = [p for p in (STATIC, MUSL) if p in programs]
    lf = b"51\n" * refused + b"50\n" + b"".join(b"%d\n" % (k % 7) for k in range(50))
    inputs = {("run", k): padded(k) for k in (0, *RUNS)}
    crlf = lf.replace(b"\n", b"\r\n")
    inputs.update({"lf": lf, "crlf": crlf, "one": answers(valid=1)})
    inputs.update({("utf16", k): b"\xff\xfe" + inputs[k].decode("latin-1").encode("utf-16-le")
                   for k in ("crlf", ("run", 125))})
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        paths = {}
        for key, data in inputs.items():
            paths[key] = Path(tmp) / f"shape{len(paths)}"
            paths[key].write_bytes(data)
        futures = {(p, key): pool.submit(instructions, programs[p], paths[key])
                   for p in builds for key in inputs if key != "one" or p == MUSL}
        counts = Figures(lambda k: f"no instructions counted for {k[0]}",
                         {k: sum(f.result()) for k, f in futures.items()})
    rows = []
    for p in builds:
        per_byte = {k: (counts[p, ("run", k)] - counts[p, ("run", 0)]) / (51 * k) for k in RUNS}
        worst = max(RUNS, key=per_byte.get)
        shown = ", ".join(f"{k}: {per_byte[k]:.2f}" for k in (1, 6, 7, 14, 15, 127, 128, 300)
                          if k in per_byte)
        rows += [
            (f"{p}, white space after each of 51 answers, instructions a byte of it at run "
             f"lengths {shown}; the most of {RUNS[0]} to {RUNS[-1]}, at {worst}",
             lambda v=per_byte[worst]: v, WHITE_RUN_MOST),
            (f"{p}, lines padded with spaces to 126 bytes, instructions a byte of padding",
             lambda v=per_byte.get(125): v, WHITE_RUN_MOST),
            (f"{p}, {refused:,} refused answers then 50 throws, CR LF / LF line ends, "
             "instructions", lambda p=p: counts[p, "crlf"] / counts[p, "lf"], CRLF_MOST),
            (f"{p}, the same CR LF answers, UTF-16 / UTF-8, instructions",
             lambda p=p: counts[p, ("utf16", "crlf")] / counts[p, "crlf"], UTF16_MOST),
            (f"{p}, lines padded with spaces to 126 bytes, UTF-16 / UTF-8, instructions",
             lambda p=p: counts[p, ("utf16", ("run", 125))] / counts[p, ("run", 125)],
             UTF16_MOST),
        ]
    rows.append(("musl build, 1-throw run, instructions", lambda: counts[MUSL, "one"],
                 MUSL_ONE_THROW_MOST))
    return rows


def check(out):
    """The bench's own check: builds the static and musl builds, the C
    peers and, where it can, the module, and holds to their bounds the
    instruction counts of `shapes`, the write calls of every input against
    the C that leaves them to stdio, the CPU time against the stronger C,
    and the module's against an empty module's; 1 where one is not met."""
    print("bench: building the static and musl builds, the C peers and the module ...",
          file=sys.stderr, flush=True)
    programs = {}
    for name in (STATIC, MUSL):
        try:
            programs[name] = build_dados(name, ROOT, out)
        except Skip as e:
            print(f"bench: the {name} build does not build here: {e}", file=sys.stderr)
            return 2
    try:
        build_c(out)
        step("gcc", "-O2", "-static", "-o", out / "loop", ROOT / "bench" / "loop.c")
        lacking(["valgrind", "strace"])
    except Skip as e:
        print(f"bench: the check {e}", file=sys.stderr)
        return 2
    programs.update({p: path for p, path in c_programs(out).items() if p in PEERS[C_STATIC]})
    try:
        wasi = build_wasi(out)
    except Skip as e:
        skip(WASM, e)
        wasi = {}
    programs, wasi = stage(out, programs), stage(out, wasi)
    print("bench: counting instructions and writes, and timing whole runs ...",
          file=sys.stderr, flush=True)
    try:
        rows = shapes(programs)
    except Skip as e:
        print(f"bench: the check {e}", file=sys.stderr)
        return 2
    inputs, bulk_inputs = workloads(10_000, MB, 100 * MB)
    timed = Figures(lambda k: f"no timing of {k[0]} against {k[1]}")
    with tempfile.TemporaryDirectory() as tmp:
        paths = write_inputs(tmp, {**inputs, **bulk_inputs})
        writers = {**programs, **({WASM: wasi[WASM]} if wasi else {})}
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            futures = {(p, i, *key): pool.submit(writes, writers[p], paths[i], bool(key))
                       for p in (STATIC, MUSL, C_PLAIN, WASM) if p in writers
                       for i in (*inputs, *bulk_inputs)
                       for key in ((), ("file",)) if not key or p != WASM}
            calls = Figures(lambda k: f"no writes counted for {k[0]}",
                            {k: f.result() for k, f in futures.items()})
        for a, b, i, n in peer_pairs(inputs, 1000):
            if b != C_PLAIN_DYNAMIC and a != DYNAMIC:
                timed[a, b, i] = pair(out / "loop", programs[a], programs[b], paths[i], n)
        for i in list(bulk_inputs)[::2]:
            if wasi:
                timed[WASM, EMPTY, i] = pair(out / "loop", wasi[WASM], wasi[EMPTY], paths[i], 40)
    rows += write_rows(calls, [*inputs, *bulk_inputs], (STATIC, MUSL, WASM))
    rows += [row for row in cpu_rows(timed, inputs) if DYNAMIC not in row[0]]
    rows += node_rows(timed, bulk_inputs)
    lines = [target(what, figure, bound, os.cpu_count()) for what, figure, bound in rows]
    print("\n".join(skipped + lines))
    return 1 if any(line.endswith("NOT MET") for line in lines) else 0


def instructions(program, path, env=None):
    """The instructions of the C library's start, of `main` and what it
    calls, and of what runs after it returns. Counted from one short path
    for every build, a copy in the bench's own folder: a C library's start
    reads the program's name, at a few instructions a byte, so the
    checkout's path would show in the counts."""
    with tempfile.TemporaryDirectory() as stage, open(path, "rb") as f:
        shutil.copy2(program, Path(stage) / "dados")
        subprocess.run([shutil.which("valgrind"), "--tool=callgrind",
                        "--callgrind-out-file=counts", "--dump-before=main",
                        "--dump-after=main", "./dados"], stdin=f,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=stage,
                       env=env or {}, check=True)
        parts = {}
        for dump in Path(stage).glob("counts*"):
            text = dump.read_text(errors="replace")
            part = int(re.search(r"^part: (\d+)$", text, re.M).group(1))
            parts[part] = int(re.search(r"^totals: (\d+)$", text, re.M).group(1))
    if len(parts) != 3:
        sys.exit(f"bench: callgrind found no main in {program}")
    return [parts[k] for k in sorted(parts)]


def peak(launcher, program, path):
    """The program's peak resident KiB and what it wrote."""
    with open(path, "rb") as f:
        r = subprocess.run([launcher, program], stdin=f, capture_output=True, env={})
    if r.returncode != 0:
        sys.exit(f"bench: {program} exited {r.returncode} on {path}")
    return int(re.search(rb"peak (\d+)", r.stderr).group(1)), r.stdout


WRITE = re.compile(rb"^(?:\d+ +)?(?:write|writev|pwrite64|pwritev|pwritev2)\([12],", re.M)


def writes(program, path, to_file=False):
    """The calls that write to standard output or standard error, and what
    was written to standard output: to a pipe, or to a file."""
    with tempfile.TemporaryDirectory() as stage, open(path, "rb") as f:
        log, output = Path(stage) / "log", Path(stage) / "output"
        with open(output, "wb") as sink:
            r = subprocess.run([shutil.which("strace"), "-f", "-qq", "-o", log, "-e",
                                "trace=write,writev,pwrite64,pwritev,pwritev2", program],
                               stdin=f, stdout=sink if to_file else subprocess.PIPE,
                               stderr=subprocess.PIPE, env={})
        if r.returncode != 0:
            sys.exit(f"bench: {program} exited {r.returncode} under strace on {path}")
        return (len(WRITE.findall(log.read_bytes())),
                output.read_bytes() if to_file else r.stdout)


def processor_ticks():
    """The ticks the machine's processors were busy so far, and all ticks."""
    with open("/proc/stat") as f:
        ticks = [int(t) for t in f.readline().split()[1:9]]
    return sum(ticks) - ticks[3] - ticks[4], sum(ticks)


def quartiles(values):
    q1, median, q3 = statistics.quantiles(values, n=4)
    return median, q1, q3


def pair(loop, a, b, path, turns):
    """a against b, run in turn exec by exec: the median and quartiles of
    the turns' ratios by CPU time and by wall clock, the median times in
    microseconds, and the processors the rest of the machine kept busy."""
    busy, total = processor_ticks()
    r = subprocess.run([loop, path, str(turns), a, b], capture_output=True, env={})
    if r.returncode != 0:
        sys.exit(f"bench: {a} or {b} did not run to a clean exit on {path}")
    busy_after, total_after = processor_ticks()
    cores = os.cpu_count()
    # The bench's own runs keep one processor busy.
    others = max(0.0, (busy_after - busy) / max(1, total_after - total) * cores - 1)
    turns = [[int(t) for t in line.split()] for line in r.stdout.decode().splitlines()]
    # A run shorter than the CPU clock's microsecond has no ratio.
    cpu_turns = [t for t in turns if t[3] > 0]
    return {
        "cpu": quartiles([t[1] / t[3] for t in cpu_turns]),
        "wall": quartiles([t[0] / t[2] for t in turns]),
        "cpu us": [statistics.median(t[k] for t in cpu_turns) / 1000 for k in (1, 3)],
        "wall us": [statistics.median(t[k] for t in turns) / 1000 for k in (0, 2)],
        "others": others,
        "idle": others <= IDLE * cores,
    }


def table(head, rows):
    print("| " + " | ".join(head) + " |")
    print("|---|" + "---:|" * (len(head) - 1))
    for row in rows:
        print("| " + " | ".join(row) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", type=Path, default=ROOT / "build-bench",
                        metavar="BUILD_DIR",
                        help="where the builds go (default: build-bench beside the sources)")
    parser.add_argument("--baseline", default=BASELINE, metavar="REV",
                        help=f"the revision to compare with (default {BASELINE})")
    parser.add_argument("--smoke", action="store_true",
                        help="small inputs and few turns: tries the bench, measures nothing")
    parser.add_argument("--check", action="store_true",
                        help="only the instruction counts of white space, CR LF and one "
                        "throw, the write calls against C's stdio, the CPU time against the "
                        "stronger C and the module's against an empty one, held to their "
                        "bounds: status 1 where one is not met")
    args = parser.parse_args()
    # What every row needs: the compilers and the build, and cat, a yardstick
    # of its own (Debian's minimal roots have coreutils, but a PATH may not).
    needed = {"gcc": "gcc", "g++": "g++", "cmake": "cmake", "make": "make", "cat": "coreutils"}
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        print(f"bench: needs {', '.join(missing)} (Debian: apt-get install "
              f"--no-install-recommends {' '.join(needed[t] for t in missing)})", file=sys.stderr)
        return 2
    if args.check:
        args.build_dir.mkdir(parents=True, exist_ok=True)
        return check(args.build_dir.resolve())
    r = types.SimpleNamespace(smoke=args.smoke, baseline=args.baseline,
                              started=datetime.datetime.now(datetime.timezone.utc),
                              load_before=Path("/proc/loadavg").read_text().split()[:3])
    r.refused, r.long_input, r.bulk = (100, 64 << 10, MB) if r.smoke else (10_000, MB, 100 * MB)
    out = args.build_dir.resolve()
    out.mkdir(parents=True, exist_ok=True)
    try:
        programs, wasi, r.tools, floor = build(out, r.baseline)
        yardsticks = stage(out, {FLOOR: floor, CAT: shutil.which("cat"),
                                 TWIN: programs.get(STATIC, floor)})
        r.programs, r.wasi = stage(out, programs), stage(out, wasi)
        r.floor, r.cat, r.twin = yardsticks[FLOOR], yardsticks[CAT], yardsticks[TWIN]
    except Skip as e:
        print(f"bench: the C yardstick and the bench's own tools do not build: {e}",
              file=sys.stderr)
        return 2
    if STATIC not in r.programs:
        print("bench: the static build, which every other is checked against, did not build",
              file=sys.stderr)
        return 2
    r.before = [f"{name}, {r.baseline}" for name in BASELINE_BUILDS
                if f"{name}, {r.baseline}" in r.programs]
    r.inputs, r.bulk_inputs = workloads(r.refused, r.long_input, r.bulk)
    with tempfile.TemporaryDirectory() as tmp:
        r.paths = write_inputs(tmp, {**r.inputs, **r.bulk_inputs})
        print("bench: measuring ...", file=sys.stderr, flush=True)
        measure(r)
        print("bench: timing whole runs ...", file=sys.stderr, flush=True)
        time_pairs(r)
    r.load_after = Path("/proc/loadavg").read_text().split()[:3]
    report(r)
    web_page(out, r.smoke)
    return 0


def workloads(refused, long_input, bulk):
    """The inputs every build runs, and the long ones that only some do, by
    name."""
    size = f"{long_input // MB} MB" if long_input >= MB else f"{long_input >> 10} KB"
    inputs = {
        "the typical session": (ROOT / "tests" / "e2e" / "fixtures" / "tipica.in").read_bytes(),
        "1 throw": answers(valid=1),
        "50 throws": answers(),
        f"{refused:,} counts of 51, then 50 throws": answers(b"51\n" * refused),
        f"a {size} unreadable word, then 50 throws": answers(b"x" * long_input + b"\n"),
        f"{size} of white space, then 50 throws": answers(b" \t\n" * (long_input // 3) + b" "),
    }
    bulk_inputs = {
        f"{bulk // MB} MiB of white space": answers(b" \t\n" * (bulk // 3) + b" "),
        f"a {bulk // MB} MiB word": answers(b"x" * bulk + b"\n"),
        f"{bulk // MB} MiB of padded lines": answers(padded_lines(bulk)),
    }
    return inputs, bulk_inputs


def write_inputs(folder, inputs):
    """Each input as a file in `folder`, by name."""
    paths = {}
    for i, data in inputs.items():
        paths[i] = Path(folder) / f"input{len(paths)}"
        paths[i].write_bytes(data)
    return paths


def web_page(out, smoke):
    """The web page's size and its times in the browsers, from bench/web.mjs,
    on the page the wasi build makes; after the timed pairs, which it would
    disturb."""
    print()
    print("The web page (bench/web.mjs):", flush=True)
    try:
        lacking(["node", "wasm-opt"])
        if not (ROOT / "tests" / "web" / "node_modules" / "puppeteer-core").is_dir():
            raise Skip("needs puppeteer-core (npm ci --prefix tests/web)")
        step("cmake", "--build", out / "wasi", "--target", "dados_web")
    except Skip as e:
        print(f"skipped, {e}")
        return
    subprocess.run(["node", ROOT / "bench" / "web.mjs", out / "wasi", "3" if smoke else "20"],
                   check=False)


def measure(r):
    """Instructions, peaks and write calls, which do not depend on the
    machine's load, so they are taken side by side; and every program's
    output checked against the static build's."""
    one = list(r.inputs)[1]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        peaks = {(p, i): pool.submit(peak, r.tools["peak"], path, r.paths[i])
                 for p, path in r.programs.items() for i in r.inputs}
        counts, calls = {}, {}
        if shutil.which("valgrind"):
            counts = {(p, i): pool.submit(instructions, r.programs[p], r.paths[i])
                      for (p, i) in peaks}
            # A UTF-8 locale makes dados ask whether its output is a terminal.
            for p in (STATIC, C_STATIC, C_PLAIN):
                counts[p, "utf8"] = pool.submit(instructions, r.programs[p], r.paths[one],
                                                {"LANG": "C.UTF-8"})
        else:
            skip("instructions", "needs valgrind (Debian: apt-get install "
                 "--no-install-recommends valgrind)")
        if shutil.which("strace"):
            writers = dict(r.programs)
            if r.wasi:
                writers[WASM] = r.wasi[WASM]
            calls = {(p, i): pool.submit(writes, path, r.paths[i])
                     for p, path in writers.items() for i in r.inputs}
            # The long inputs, and every input with the output to a file, for
            # the static build, the module and the C that leaves it to stdio.
            calls.update({(p, i): pool.submit(writes, writers[p], r.paths[i])
                          for p in (STATIC, C_PLAIN, WASM) if p in writers
                          for i in r.bulk_inputs})
            calls.update({(p, i, "file"): pool.submit(writes, writers[p], r.paths[i], True)
                          for p in (STATIC, C_PLAIN) if p in writers
                          for i in (*r.inputs, *r.bulk_inputs)})
        else:
            skip("writes", "needs strace (Debian: apt-get install --no-install-recommends "
                 "strace)")
        r.peaks = Figures(lambda k: f"no peak for {k[0]}",
                          {k: f.result() for k, f in peaks.items()})
        r.counts = Figures(lambda k: f"no instructions counted for {k[0]}",
                           {k: f.result() for k, f in counts.items()})
        r.calls = Figures(lambda k: f"no writes counted for {k[0]}",
                          {k: f.result() for k, f in calls.items()})
    for (p, i, *_), (_, output) in [*r.peaks.items(), *r.calls.items()]:
        expected = r.peaks[STATIC, i][1] if i in r.inputs else r.calls[STATIC, i][1]
        if output != expected:
            sys.exit(f"bench: '{p}' and '{STATIC}' write different bytes on '{i}'")
    r.floor_peak = peak(r.tools["peak"], r.floor, r.paths[one])[0]
    try:
        r.shape_rows = shapes(r.programs, r.refused)
    except Skip as e:
        skip("the shapes of white space", e)
        r.shape_rows = []


def time_pairs(r):
    """Every pair of programs that built here, run in turn."""
    typical, one, fifty, refusals, _, _ = r.inputs
    white_bulk, word_bulk, padded_bulk = r.bulk_inputs
    turns, bulk_turns, node_turns = (20, 3, 5) if r.smoke else (2000, 40, 200)
    rows = []
    for i in (one, fifty):
        for p in (STATIC, MUSL):
            rows.append((p, FLOOR, i, turns))
        rows.append((LIBCXX, STATIC, i, turns))
    rows += peer_pairs(r.inputs, turns)
    rows.append((LIBCXX, STATIC, white_bulk, bulk_turns))
    rows += [(WASM, EMPTY, i, node_turns) for i in (one, fifty)]
    rows += [(WASM, EMPTY, i, bulk_turns) for i in (white_bulk, padded_bulk)]
    rows += [(DYNAMIC, CAT, i, bulk_turns) for i in (white_bulk, word_bulk)]
    rows += [(p, f"{p}, {r.baseline}", i, turns)
             for i in (refusals, fifty, one) for p in BASELINE_BUILDS]
    rows.append((STATIC, TWIN, one, turns))
    everything = {**r.programs, **r.wasi, FLOOR: r.floor, CAT: r.cat, TWIN: r.twin}
    r.timed = Figures(lambda k: f"no timing of {k[0]} against {k[1]}")
    for a, b, i, n in rows:
        # A program that did not build was said once already, as it failed.
        if a in everything and b in everything:
            r.timed[a, b, i] = pair(r.tools["loop"], everything[a], everything[b], r.paths[i], n)


def peer_pairs(inputs, turns):
    """The static and musl builds against both C peers on 1 throw, 50
    throws and the refused answers, and the dynamic build against both
    dynamic ones on the typical session."""
    typical, one, fifty, refusals = list(inputs)[:4]
    rows = [(p, c, i, turns) for p in (STATIC, MUSL) for i in (one, fifty, refusals)
            for c in PEERS[C_STATIC]]
    return rows + [(DYNAMIC, c, typical, turns) for c in PEERS[C_DYNAMIC]]


def report(r):
    """Prints every figure that `r` holds."""
    print_header(r)
    print_counts(r)
    per_refused, per_byte, per_white, targets, against = measures(r)
    for title, rows in (("The measures it is held to:", targets),
                        ("White space as files bring it, and one throw on musl (also "
                         "--check):", r.shape_rows),
                        (f"Against the program at {r.baseline}:", against)):
        print()
        print(title)
        for what, figure, bound in rows:
            print(target(what, figure, bound, os.cpu_count()))
    if not r.smoke and r.counts:
        print()
        print(f"one refused answer, instructions: static build {per_refused[STATIC]:,.0f}, "
              f"C static {per_refused[C_STATIC]:,.0f}")
        print(f"musl build, instructions a byte: white space {per_white[MUSL]:.2f}, "
              f"dropped word {per_byte[MUSL]:.2f}; static build: white space "
              f"{per_white[STATIC]:.2f}, dropped word {per_byte[STATIC]:.2f}")
    print_pairs(r)


def print_header(r):
    """When and where the run was, what it skipped, and the floor's peak."""
    cores = os.cpu_count()
    elapsed = datetime.datetime.now(datetime.timezone.utc) - r.started
    if r.smoke:
        print("SMOKE RUN: small inputs and few turns; these figures are no measure.")
    print(f"run of {r.started:%Y-%m-%d %H:%M} UTC, {elapsed.total_seconds():.0f} s, on "
          f"{cores} processors; load average (1, 5, 15 min) {', '.join(r.load_before)} at "
          f"the start, {', '.join(r.load_after)} at the end")
    for line in skipped:
        print(line)
    print(f"peak of the floor, a bare _start, as the peak column counts it: {r.floor_peak} KiB")


def print_counts(r):
    """The instruction counts, peaks and write calls of every build and input."""
    programs, inputs, peaks, counts, calls = r.programs, r.inputs, r.peaks, r.counts, r.calls
    one = list(inputs)[1]  # (after the typical session)
    names = list(programs)
    if counts:
        print()
        print("Instructions for the whole process, then peak KiB:")
        print()
        table(["input", *names, f"{STATIC} / the stronger C, static",
               "peak KiB: " + " / ".join(names)],
              [[i, *(f"{sum(counts[p, i]):,}" for p in names),
                f"{sum(counts[STATIC, i]) / stronger(counts, C_STATIC, i):.2f}",
                " / ".join(f"{peaks[p, i][0]:,}" for p in names)] for i in inputs])
        print()
        print("The program's own instructions: main and what it calls, without the C "
              "library's start and exit (start + main + exit for 1 throw below):")
        print()
        table(["input", *names], [[i, *(f"{counts[p, i][1]:,}" for p in names)]
                                  for i in inputs])
        print()
        for p in names:
            start, own, end = counts[p, one]
            print(f"1 throw, {p}: {start:,} + {own:,} + {end:,}")
    if calls:
        print()
        print("Write calls to standard output and standard error (strace):")
        print()
        writers = [p for p in [*names, WASM] if (p, one) in calls]
        table(["input", *writers], [[i, *(f"{calls[p, i][0]:,}" if (p, i) in calls else ""
                                          for p in writers)]
                                    for i in (*inputs, *r.bulk_inputs)])
        print()
        print("The same with the output to a file:")
        print()
        filed = [p for p in writers if (p, one, "file") in calls]
        table(["input", *filed], [[i, *(f"{calls[p, i, 'file'][0]:,}" for p in filed)]
                                  for i in (*inputs, *r.bulk_inputs)])


def stronger(counts, c, i):
    """The instructions of the stronger of the C peers `c` stands for on
    input i: the fewer."""
    return min(sum(counts[peer, i]) for peer in PEERS[c])


# The fewest writes a run can make: the first prompt goes out before the
# first read, which could wait, and the rest after it. C's stdio, which
# never writes before a read, makes 1 where the output fits its buffer.
LEAST_WRITES = 2


def write_rows(calls, inputs, builds):
    """For every input, to a pipe and to a file: the most write calls of any
    of `builds` that were counted, against those of the C that leaves it to
    stdio, or LEAST_WRITES where that is more."""
    rows = []
    for i in inputs:
        for mode, key in (("to a pipe", ()), ("to a file", ("file",))):
            def most(i=i, key=key):
                counted = [calls[p, i, *key][0] for p in builds if (p, i, *key) in calls]
                if not counted:
                    raise Skip(f"no writes counted on {i}")
                return max(counted) / max(LEAST_WRITES, calls[C_PLAIN, i, *key][0])
            try:
                theirs = f"{calls[C_PLAIN, i, *key][0]:,}"
                ours = f"{max(calls[p, i, *key][0] for p in builds if (p, i, *key) in calls):,}"
            except (Skip, ValueError):
                theirs = ours = "?"
            rows.append((f"{i}, {mode}, write calls: the most of any build ({ours}) / C stdio's "
                         f"({theirs}), or {LEAST_WRITES} where that is more", most, 1.00))
    return rows


def cpu_rows(timed, inputs):
    """The static and musl builds' CPU time against the stronger C on 1
    throw, 50 throws and the refused answers, and the dynamic build's on
    the typical session."""
    typical, one, fifty, refusals = list(inputs)[:4]
    rows = []
    for p, bounds in CPU_AGAINST_C.items():
        for i, bound in zip((one, fifty, refusals), bounds):
            rows.append((f"{i}, {p} / the stronger C, static, CPU time",
                         lambda p=p, i=i: max(timed[p, c, i]["cpu"][0] for c in PEERS[C_STATIC]),
                         bound))
    rows.append((f"{typical}, {DYNAMIC} / the stronger C, dynamic, CPU time",
                 lambda: max(timed[DYNAMIC, c, typical]["cpu"][0] for c in PEERS[C_DYNAMIC]),
                 1.00))
    return rows


def node_rows(timed, bulk_inputs):
    """The module under Node against an empty module on long white space
    and on padded lines, by CPU time."""
    white_bulk, _, padded_bulk = bulk_inputs
    return [(f"{i}, {WASM} / {EMPTY}, CPU time",
             lambda i=i: timed[WASM, EMPTY, i]["cpu"][0], bound)
            for i, bound in ((white_bulk, NODE_WHITE_MOST), (padded_bulk, NODE_PADDED_MOST))]


def measures(r):
    """The per-answer and per-byte figures, and the rows of the measures the
    program is held to: (what, how it is figured, its bound)."""
    programs, inputs, peaks, counts, calls, timed = (
        r.programs, r.inputs, r.peaks, r.counts, r.calls, r.timed)
    typical, one, fifty, refusals, word, white = inputs
    baseline, before, refused = r.baseline, r.before, r.refused
    names = list(programs)

    def extra(p, i, per):
        return (sum(counts[p, i]) - sum(counts[p, fifty])) / per

    def ratio(a, b, i):
        theirs = stronger(counts, b, i) if b in PEERS else sum(counts[b, i])
        return sum(counts[a, i]) / theirs

    long_input = r.long_input
    counted = [p for p in names if (p, one) in counts]
    per_refused, per_byte, per_white = (
        Figures(lambda p: f"no instructions counted for {p}",
                {p: extra(p, i, per) for p in counted})
        for i, per in ((refusals, refused), (word, long_input), (white, long_input)))

    def wall(*keys):
        """The worst wall-clock median of the pairs, the worst CPU-time median
        beside it, and whether every pair ran on a machine idle enough."""
        pairs = [timed[k] for k in keys]
        return (max(t["wall"][0] for t in pairs), max(t["cpu"][0] for t in pairs),
                all(t["idle"] for t in pairs), max(t["others"] for t in pairs))

    def most_writes(builds):
        if not builds:
            raise Skip(f"no builds at {baseline}")
        return max(calls[p, refusals][0] for p in builds)

    def cpu(a, b, i):
        return timed[a, b, i]["cpu"][0]

    def libcxx():
        return max([ratio(LIBCXX, STATIC, i) for i in inputs]
                   + [per_refused[LIBCXX] / per_refused[STATIC],
                      per_byte[LIBCXX] / per_byte[STATIC],
                      per_white[LIBCXX] / per_white[STATIC]])

    white_bulk, word_bulk, _ = r.bulk_inputs
    dados = [p for p in BUILDS if p in programs] + ([WASM] if r.wasi else [])
    # Each target: what, how it is figured (a wall clock's figure comes with
    # its CPU time and whether the machine was idle enough to hold it), and
    # its bound: at most, a range, or None for a figure shown as it is.
    targets = [
        ("1-throw run, static build / the stronger C static, instructions",
         lambda: ratio(STATIC, C_STATIC, one), 0.75),
        ("1-throw run with LANG=C.UTF-8, static build / the stronger C static, instructions",
         lambda: ratio(STATIC, C_STATIC, "utf8"), 0.75),
        ("50-throw run, static build / the stronger C static, instructions",
         lambda: ratio(STATIC, C_STATIC, fifty), 0.35),
        ("one refused answer, static build / the stronger C static, instructions",
         lambda: per_refused[STATIC] / min(per_refused[c] for c in PEERS[C_STATIC]), 0.20),
        ("static build, dropping an unreadable word, instructions a byte",
         lambda: per_byte[STATIC], 2),
        ("static build, skipping white space, instructions a byte",
         lambda: per_white[STATIC], 2),
        ("libc++ static build / glibc static build, instructions, worst of every row and "
         "measure above", libcxx, 1.05),
        ("libc++ static build / glibc static build, worst of 1 throw, 50 throws and "
         f"{white_bulk}",
         lambda: wall(*((LIBCXX, STATIC, i) for i in (one, fifty, white_bulk))), 1.05),
        ("musl build / the stronger C static, worse of 1 and 50 throws",
         lambda: wall(*((MUSL, c, i) for c in PEERS[C_STATIC] for i in (one, fifty))), 0.60),
        ("musl build / the floor, 1 throw", lambda: wall((MUSL, FLOOR, one)), 1.25),
        ("musl build, instructions a byte: white space / dropped word",
         lambda: max(per_white[MUSL], per_byte[MUSL]), 11),
        ("dynamic build / the stronger dynamic C, 1 throw, instructions",
         lambda: ratio(DYNAMIC, C_DYNAMIC, one), 1.10),
        ("dynamic build / the stronger dynamic C, the typical session, instructions",
         lambda: ratio(DYNAMIC, C_DYNAMIC, typical), 1.00),
        ("dynamic build / the stronger dynamic C, the typical session",
         lambda: wall(*((DYNAMIC, c, typical) for c in PEERS[C_DYNAMIC])), 1.00),
        (f"static build, 1-throw run, instructions against the 4 KiB reads' "
         f"{ONE_THROW_BEFORE:,}", lambda: sum(counts[STATIC, one]) / ONE_THROW_BEFORE, 1.02),
        (f"{white_bulk}, dynamic build / cat", lambda: wall((DYNAMIC, CAT, white_bulk)), 1.6),
        (f"{word_bulk}, dynamic build / cat", lambda: wall((DYNAMIC, CAT, word_bulk)), 1.6),
        ("peak memory, 50 throws, static build / the stronger C static (KiB)",
         lambda: peaks[STATIC, fifty][0] / min(peaks[c, fifty][0] for c in PEERS[C_STATIC]),
         1.00),
        *cpu_rows(timed, inputs),
        *node_rows(timed, r.bulk_inputs),
        *write_rows(calls, [*inputs, *r.bulk_inputs], dados),
    ]
    b_static, b_musl = (f"{p}, {baseline}" for p in (STATIC, MUSL))
    against = [
        (f"{refused:,} refused answers then 50 throws, musl build / at {baseline}, CPU time",
         lambda: cpu(MUSL, b_musl, refusals), 0.30),
        (f"{refused:,} refused answers then 50 throws, static build / at {baseline}, CPU time",
         lambda: cpu(STATIC, b_static, refusals), 0.35),
        (f"50 throws, musl build / at {baseline}, CPU time",
         lambda: cpu(MUSL, b_musl, fifty), 0.95),
        (f"50 throws, static build / at {baseline}, CPU time",
         lambda: cpu(STATIC, b_static, fifty), 0.95),
        (f"1 throw, musl build / at {baseline}, CPU time",
         lambda: cpu(MUSL, b_musl, one), (0.98, 1.02)),
        (f"1 throw, static build / at {baseline}, CPU time",
         lambda: cpu(STATIC, b_static, one), (0.98, 1.02)),
        ("1 throw, static build / a copy of itself, CPU time: what the pairing gives alone",
         lambda: cpu(STATIC, TWIN, one), None),
        (f"{refused:,} refused answers from a file, write calls, the most of any build",
         lambda: most_writes(dados), 2000),
        (f"{refused:,} refused answers from a file, write calls at {baseline}, the most of "
         "any build", lambda: most_writes(before), None),
    ]
    return per_refused, per_byte, per_white, targets, against


def print_pairs(r):
    """Every paired timing, with how busy the machine was."""
    cores = os.cpu_count()
    print()
    print(f"Paired runs, A / B, the median of the turns' ratios [quartiles]; the rest of the "
          f"machine's busy processors during each pair (of {cores}; the wall clock holds "
          f"at most {IDLE * cores:.1f}):")
    for (a, b, i), t in r.timed.items():
        print(f"{i}, {a} / {b}: CPU {t['cpu'][0]:.2f} [{t['cpu'][1]:.2f}-{t['cpu'][2]:.2f}] "
              f"({t['cpu us'][0]:.0f} against {t['cpu us'][1]:.0f} us), wall "
              f"{t['wall'][0]:.2f} [{t['wall'][1]:.2f}-{t['wall'][2]:.2f}] "
              f"({t['wall us'][0]:.0f} against {t['wall us'][1]:.0f} us); busy "
              f"{t['others']:.1f}" + ("" if t["idle"] else ", too busy for the wall clock"))


def number(x):
    return f"{x:,}" if isinstance(x, int) else f"{x:.2f}" if x < 100 else f"{x:,.0f}"


def target(what, figure, bound, cores):
    """One line: the figure against its bound, or why it has none here."""
    try:
        value = figure()
    except Skip as e:
        return f"{what}: skipped, {e}"
    if isinstance(value, tuple):
        wall, cpu, idle, others = value
        shown = f"wall clock {wall:.2f} (CPU time {cpu:.2f})"
        if not idle:
            return (f"{what}: {shown} (target <= {number(bound)}): not held, the rest of the "
                    f"machine kept {others:.1f} of {cores} processors busy")
        value = wall
    else:
        shown = number(value)
    if bound is None:
        return f"{what}: {shown}"
    low, high = bound if isinstance(bound, tuple) else (None, bound)
    met = value <= high and (low is None or value >= low)
    if not isinstance(value, int) and round(value, 2) in (low, high):
        # Rounded to the bound, the figure would not show its verdict.
        shown = shown.replace(f"{value:.2f}", f"{value:.3f}", 1)
    limit = f"{low:.2f} to {high:.2f}" if low is not None else f"<= {number(high)}"
    return f"{what}: {shown} (target {limit}): {'met' if met else 'NOT MET'}"


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.CalledProcessError as e:
        sys.exit(f"bench: {' '.join(str(c) for c in e.cmd)} exited {e.returncode}")
    except OSError as e:
        sys.exit(f"bench: {e}")
