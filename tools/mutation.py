#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Mutation testing of the program's sources against the test suite.

Each mutant changes one thing in one source file: a relational operator
moved across its boundary or negated, an arithmetic, bitwise or logical
operator swapped, an integer or character constant one up or one down, a
condition negated, a `!`, `~` or unary `-` dropped, a boolean flipped, an
expression statement, `return`, `break` or `continue` deleted. A mutant is
built in one of several copies of the tree, so that many build at once, and
the preset's ctest runs on it:

- not built: the compiler refused it (it counts nowhere);
- equivalent: its object file is the same as the unmutated one's, so no
  test could ever tell (it counts nowhere either; a header has no object
  of its own, so its mutants are all run);
- killed: a test failed, or the run went past the time limit (a hang);
- survived: every test passed. Those are the ones to read.

usage: mutation.py [--preset P] [--workers N] [--file src/X.cpp ...]
                   [--skip FUNCTION ...] [--list] [--json OUT] [--again OUT]

--list prints the mutants without building any. --again reruns only the
survivors of an earlier --json, in another preset (san: the mutants that a
sanitizer alone can kill). Nothing is changed in the tree this runs from:
the copies are made under --work (a temporary folder by default).
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import mutants
from mutants import Mutant

ROOT = Path(__file__).resolve().parent.parent

# ---------------------------------------------------------------- tokens


def directive(source, pos, out):
    """A preprocessor line, passed over: a "#" with only white space before
    it on its line, up to the end of the last line it goes on to."""
    if source[pos] != "#" or (out and "\n" not in source[out[-1].start + len(out[-1].text):pos]):
        return None
    end = pos
    while True:  # a directive goes on past each line that ends in a backslash
        end = source.find("\n", end)
        if end < 0:
            return None, len(source)
        if source[end - 1] != "\\":
            return None, end
        end += 1


CPP = mutants.grammar([
    ("space", r"\s+"),
    ("comment", r"//[^\n]*|/\*.*?\*/"),
    ("str", r'(?:u8|[uUL])?R"(?P<delim>[^(]*)\(.*?\)(?P=delim)"|(?:u8|[uUL])?"(?:\\.|[^"\\\n])*"'),
    ("chr", r"(?:u8|[uUL])?'(?:\\.|[^'\\\n])+'"),
    ("num", r"(?:0[xX][0-9a-fA-F']+|\d[\d']*)(?:\.\d+)?[uUlL]*"),
    ("id", r"[A-Za-z_]\w*"),
], """
    ... <<= >>= -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= ::
    { } [ ] ( ) ; : , . ? ~ ! + - * / % & | ^ = < > #
""", directive)


def tokens(source):
    """The tokens of a C++ source, without comments and preprocessor lines."""
    return mutants.tokens(source, CPP)


# --------------------------------------------------------------- mutants


KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "break", "case", "char", "class", "const",
    "constexpr", "continue", "decltype", "default", "delete", "do", "double", "else", "enum",
    "extern", "false", "float", "for", "goto", "if", "inline", "int", "long", "namespace",
    "new", "noexcept", "nullptr", "operator", "private", "protected", "public", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "true", "typedef", "typename", "union", "unsigned", "using", "void",
    "volatile", "while", "reinterpret_cast", "const_cast", "dynamic_cast", "wchar_t",
}
# A statement that starts with one of these declares something: deleting
# it only breaks the build.
DECLARES = {
    "auto", "bool", "char", "class", "const", "constexpr", "double", "enum", "extern", "float",
    "int", "long", "short", "signed", "static", "static_assert", "struct", "typedef",
    "union", "unsigned", "using", "void", "wchar_t", "template",
}
CASTS = {"static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "template"}

RELATIONAL = mutants.RELATIONAL
ARITHMETIC = {**mutants.ARITHMETIC, "&": ["|"], "|": ["&"], "^": ["|"], "*=": ["/="],
              "/=": ["*="], "&=": ["|="], "|=": ["&="]}


def operand_before(tok):
    """Whether tok ends an operand, so that an operator after it is binary."""
    return (tok.kind in ("num", "chr", "str") or tok.text in (")", "]")
            or (tok.kind == "id" and tok.text not in KEYWORDS - {"this", "true", "false",
                                                                 "nullptr"}))


def char_value(text):
    body = text[text.index("'") + 1:-1]
    simple = {"n": 10, "t": 9, "r": 13, "v": 11, "f": 12, "0": 0, "\\": 92, "'": 39,
              '"': 34, "a": 7, "b": 8}
    if body.startswith("\\x"):
        return int(body[2:], 16)
    if body.startswith("\\") and body[1:].isdigit():
        return int(body[1:], 8)
    if body.startswith("\\"):
        return simple[body[1:]]
    return ord(body)


def number_mutants(tok):
    m = re.fullmatch(r"(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlL]*)", tok.text)
    if m is None:
        return []
    digits, suffix = m.group(1).replace("'", ""), m.group(2)
    hexa = digits[:2].lower() == "0x"
    value = int(digits, 16 if hexa else (8 if len(digits) > 1 and digits[0] == "0" else 10))
    out = []
    for v in (value + 1, value - 1):
        if v < 0:
            if suffix:
                continue  # an unsigned -1 is a different type's maximum: not a near miss
            out.append((f"(-{-v})", f"{tok.text} -> {v}"))
        else:
            text = (f"0x{v:X}" if hexa else str(v)) + suffix
            out.append((text, f"{tok.text} -> {text}"))
    return out


class Parser:
    """Finds the mutants of one file: its function bodies' statements and
    expressions, and the constants of its namespace-level declarations."""

    def __init__(self, name, source, skip):
        self.name = name
        self.source = source
        self.t = tokens(source)
        self.skip = skip
        self.mutants = []
        self.function = ""
        self.functions = {}  # index of a body's "{" -> the function's name

    def add(self, start, end, text, what, line):
        if self.function in self.skip:
            return
        self.mutants.append(Mutant(self.name, start, end, text, line, what, self.function))

    def text(self, i):
        return self.t[i].text if i < len(self.t) else ""

    def match(self, i):
        """The index of the bracket that closes the one at i."""
        return mutants.closing(self.t, i, self.name)

    def skip_angles(self, i):
        """From the "<" at i of a cast or a template, past its ">"."""
        depth = 0
        for j in range(i, len(self.t)):
            s = self.t[j].text
            depth += {"<": 1, ">": -1, ">>": -2}.get(s, 0)
            if depth <= 0:
                return j + 1
        return len(self.t)

    # Expressions: every operator and constant from i up to (not including) end.
    def expression(self, i, end):
        while i < end:
            tok = self.t[i]
            s = tok.text
            prev = self.t[i - 1] if i > 0 else None
            if tok.kind == "id" and s in CASTS and self.text(i + 1) == "<":
                i = self.skip_angles(i + 1)
                continue
            if s in ("static_assert", "sizeof", "alignof", "decltype"):
                if self.text(i + 1) == "(":
                    i = self.match(i + 1) + 1
                else:  # sizeof of a name: past the name
                    i += 2
                    while self.text(i) == "::":
                        i += 2
                continue
            if s == "[" and self.text(i + 1) == "[":  # an attribute
                i = self.match(i) + 1
                continue
            if s == "{" and prev is not None and prev.text in (")", "]", "mutable"):
                close = self.match(i)  # a lambda's body
                self.block(i + 1, close)
                i = close + 1
                continue
            binary = prev is not None and operand_before(prev)
            if s in RELATIONAL and binary:
                for r in RELATIONAL[s]:
                    self.add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
            elif s in ARITHMETIC and (binary or s in ("++", "--")):
                for r in ARITHMETIC[s]:
                    self.add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
            elif s in ("!", "~") or (s == "-" and not binary):
                self.add(tok.start, tok.start + len(s), "", f"{s} dropped", tok.line)
            elif s in ("true", "false"):
                r = "false" if s == "true" else "true"
                self.add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
            elif tok.kind == "num":
                for r, what in number_mutants(tok):
                    self.add(tok.start, tok.start + len(s), r, what, tok.line)
            elif tok.kind == "chr" and s.startswith(("'", "L'")):
                value = char_value(s)
                prefix = s[:s.index("'")]
                for v in (value + 1, value - 1):
                    if 0 <= v < 128:
                        self.add(tok.start, tok.start + len(s), f"{prefix}'\\x{v:02x}'",
                                 f"{s} -> {v}", tok.line)
            i += 1

    def negate(self, open_, close, what):
        a, b = self.t[open_ + 1], self.t[close - 1]
        start, end = a.start, b.start + len(b.text)
        self.add(start, end, "!(" + self.source[start:end] + ")", what, a.line)

    def delete(self, i, semicolon, what):
        start = self.t[i].start
        end = self.t[semicolon].start + 1
        self.add(start, end, ";", what, self.t[i].line)

    # Statements: the body of a block from i up to its "}" at end.
    def block(self, i, end):
        while i < end:
            i = self.statement(i)

    def statement(self, i):
        s = self.text(i)
        if s == "{":
            close = self.match(i)
            self.block(i + 1, close)
            return close + 1
        if s in ("if", "while", "switch"):
            close = self.match(i + 1)
            if s != "switch":
                self.negate(i + 1, close, f"{s} condition negated")
            self.expression(i + 2, close)
            j = self.statement(close + 1)
            if s == "if" and self.text(j) == "else":
                j = self.statement(j + 1)
            return j
        if s == "for":
            close = self.match(i + 1)
            parts = [k for k in range(i + 2, close) if self.text(k) == ";"]
            if len(parts) == 2 and parts[1] > parts[0] + 1:
                self.negate(parts[0], parts[1], "for condition negated")
            self.expression(i + 2, close)
            return self.statement(close + 1)
        if s == "do":
            j = self.statement(i + 1)  # then: while ( ... ) ;
            close = self.match(j + 1)
            self.negate(j + 1, close, "do-while condition negated")
            self.expression(j + 2, close)
            return close + 2
        if s == "case":
            j = i
            while self.text(j) != ":":
                j += 1
            self.expression(i + 1, j)
            return j + 1
        if s in ("default", "public", "private", "protected") and self.text(i + 1) == ":":
            return i + 2
        if s == ";":
            return i + 1
        # Up to the ";" that ends it, past any brackets.
        j = i
        while self.text(j) != ";":
            j = self.match(j) + 1 if self.text(j) in ("(", "[", "{") else j + 1
        first, second = self.t[i], self.t[i + 1]
        declaration = (s in DECLARES or (first.kind == "id" and s not in KEYWORDS and (
            second.kind == "id" or (second.text in ("*", "&", "::", "<")
                                    and not self.text(i + 2).startswith("(")))))
        if s in ("return", "break", "continue") or not declaration:
            self.delete(i, j, f"{s if s in ('return', 'break', 'continue') else 'statement'}"
                              " deleted")
        self.expression(i, j)
        return j + 1

    # Namespace level: declarations, classes, and the bodies of functions.
    def run(self, i=0, end=None):
        end = len(self.t) if end is None else end
        while i < end:
            s = self.text(i)
            if s == "{":
                prev = self.text(i - 1)
                before = self.text(i - 2)
                close = self.match(i)
                if prev == "namespace" or before in ("namespace", "struct", "class", "union") \
                        or prev in ("struct", "class", "union") or (
                            before == "class" and self.text(i - 3) == "enum"):
                    self.run(i + 1, close)  # a namespace or a class: more declarations
                elif prev in (")", "const", "noexcept", "override"):
                    self.function = self.function_name(i)
                    self.block(i + 1, close)
                    self.function = ""
                else:
                    self.expression(i + 1, close)  # an initialiser
                i = close + 1
                continue
            if s in ("static_assert", "template"):
                # Checked at build time, or a template's parameters.
                i = self.match(i + 1) + 1 if s == "static_assert" else self.skip_angles(i + 1)
                continue
            if s == "=":  # a namespace-level constant's value
                j = i
                while self.text(j) not in (";", ","):
                    j = self.match(j) + 1 if self.text(j) in ("(", "[", "{") else j + 1
                self.expression(i + 1, j)
                i = j
                continue
            i += 1

    def function_name(self, brace):
        """The name before the parameter list that the body at brace follows."""
        j = brace - 1
        while j > 0:
            if self.text(j) == ")":
                k = j
                depth = 0
                while True:  # back to its "("
                    depth += {")": 1, "(": -1}.get(self.text(k), 0)
                    if depth == 0:
                        break
                    k -= 1
                name = self.t[k - 1]
                if name.kind == "id" and self.text(k - 2) not in (",", ":"):
                    return name.text  # else a member's initialiser before the body
                j = k - 1
                continue
            j -= 1
        return "?"


def mutants_of(path, skip):
    name = str(path.relative_to(ROOT))
    p = Parser(name, path.read_text(encoding="latin-1"), skip)
    p.run()
    seen = set()
    out = []
    for m in p.mutants:
        if m.key() not in seen:
            seen.add(m.key())
            out.append(m)
    return out


# ---------------------------------------------------------------- runner


# The test runs going on, each in its own process group, so that an
# interrupted mutation run leaves none behind.
RUNNING = set()
RUNNING_LOCK = threading.Lock()
STOPPING = threading.Event()


def kill(p):
    """Ends the test run p and every program it started."""
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def stop_running():
    with RUNNING_LOCK:
        for p in RUNNING:
            kill(p)


class Copy:
    """One copy of the tree with its own build of the preset."""

    def __init__(self, work, index, preset, jobs):
        self.dir = work / f"copia{index}"
        self.preset = preset
        self.jobs = jobs
        self.build = None

    def make(self, files):
        if self.dir.exists():
            shutil.rmtree(self.dir)
        for f in files:
            (self.dir / f).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / f, self.dir / f)
        out = subprocess.run(["cmake", "--preset", self.preset], cwd=self.dir,
                             capture_output=True, text=True)
        if out.returncode != 0:
            raise SystemExit(f"mutation.py: cmake --preset {self.preset} failed:\n{out.stderr}")
        m = re.search(r"Build files have been written to: (.*)", out.stdout)
        self.build = Path(m.group(1).strip())
        self.wine = (self.build / "wine") if self.preset == "windows" else None

    def env(self):
        env = dict(os.environ)
        if self.wine is not None:
            env.update(WINEPREFIX=str(self.wine), WINEDEBUG="-all")
        return env

    def compile(self):
        out = subprocess.run(["cmake", "--build", str(self.build), "-j", str(self.jobs)],
                             capture_output=True, text=True, env=self.env())
        return out.returncode == 0, out.stdout + out.stderr

    def object_of(self, source):
        """The object file a source compiles to, from the compile commands;
        None for a header, which many objects include."""
        commands = json.loads((self.build / "compile_commands.json").read_text())
        for c in commands:
            output = re.search(r" -o (\S+)", c["command"]).group(1)
            if Path(c["file"]).resolve() == (self.dir / source).resolve():
                return Path(c["directory"]) / output
        return None

    def digest(self, source):
        o = self.object_of(source)
        return hashlib.sha256(o.read_bytes()).hexdigest() if o is not None else None

    def start_wine(self):
        if self.wine is not None:
            out = self.ctest(["-R", "^wine_setup$"], 900)
            if out[0] != "passed":
                raise SystemExit(f"mutation.py: the wine prefix of {self.dir} did not set up:"
                                 f"\n{out[1]}")

    def stop_wine(self):
        if self.wine is not None:
            subprocess.run(["wineserver", "-k"], env=self.env(), capture_output=True,
                           timeout=120)

    def ctest(self, extra, timeout):
        """Runs ctest, stopping at the first failed test: (passed, failed or
        timeout; the failed test's name or the output)."""
        command = ["ctest", "--test-dir", str(self.build), "-j", str(self.jobs), *extra]
        with RUNNING_LOCK:
            if STOPPING.is_set():
                return "stopped", ""
            p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, env=self.env(), start_new_session=True)
            RUNNING.add(p)
        expired = threading.Event()
        timer = threading.Timer(timeout, lambda: (expired.set(), kill(p)))
        timer.start()
        lines = []
        failed = None
        for line in p.stdout:
            lines.append(line)
            # A skipped test is no failure: only these end a run.
            m = re.search(r"Test +#\d+: (.+?) \.+ *\*\*\*(Failed|Timeout|Exception|Not Run)",
                          line)
            if m and failed is None:
                failed = m.group(1)
                kill(p)
        p.wait()
        timer.cancel()
        timed_out = expired.is_set() and failed is None
        with RUNNING_LOCK:
            RUNNING.discard(p)
        if timed_out:
            if self.wine is not None:
                # What the hung run left in the prefix goes with its server;
                # the next mutant gets a new one.
                self.stop_wine()
                self.start_wine()
            return "timeout", "".join(lines)
        if failed is not None or p.returncode != 0:
            return "failed", failed or "".join(lines[-20:])
        return "passed", ""

    def tests(self, timeout, later):
        """The tests that kill most mutants soonest first; the ones matching
        later (the long random ones) only once those pass."""
        wine = ["-FA", "wine"] if self.wine is not None else []
        skip = "^wine_(setup|stop)$|" if self.wine is not None else ""
        started = time.monotonic()
        status, detail = self.ctest([*wine, "-E", skip + later], timeout)
        if status != "passed":
            return status, detail
        left = timeout - (time.monotonic() - started)
        return self.ctest([*wine, "-R", later, "-E", skip + "^$", "--no-tests=ignore"], left)


def run_mutant(copy, m, original, timeout, later):
    target = copy.dir / m.file
    started = time.monotonic()
    try:
        target.write_text(mutants.mutated(original, m), encoding="latin-1")
        built, log = copy.compile()
        if not built:
            return "not built", "", time.monotonic() - started
        digest = copy.digest(m.file)
        if digest is not None and digest == copy.hashes[m.file]:
            return "equivalent", "same object code", time.monotonic() - started
        status, detail = copy.tests(timeout, later)
        result = {"passed": "survived", "failed": "killed", "timeout": "killed",
                  "stopped": "stopped"}[status]
        if status == "timeout":
            detail = f"no end in {timeout:.0f} s"
        return result, detail, time.monotonic() - started
    finally:
        target.write_text(original, encoding="latin-1")


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True)
    return [f for f in out.stdout.decode().split("\0") if f and (ROOT / f).is_file()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--preset", default="default")
    parser.add_argument("--workers", type=int, default=6)
    parser.add_argument("--jobs", type=int, default=2, help="build and ctest jobs of a copy")
    parser.add_argument("--file", action="append", dest="files",
                        help="a source to mutate (default: the program's code outside "
                             "windows.cpp, or src/es/windows.cpp for the windows preset)")
    parser.add_argument("--skip", action="append", default=[],
                        help="a function whose body is left alone")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--json", type=Path, help="where to write every mutant's result")
    parser.add_argument("--again", type=Path, help="the survivors of this earlier --json only")
    parser.add_argument("--work", type=Path)
    parser.add_argument("--limit", type=int, default=0, help="the first N mutants only")
    parser.add_argument("--later", default="differential",
                        help="the tests (a ctest -R pattern) run only once all others pass")
    parser.add_argument("--resume", action="store_true",
                        help="keep the results already in --json, run the other mutants")
    args = parser.parse_args()

    if args.again:
        earlier = json.loads(args.again.read_text())
        todo = [Mutant(**{k: r[k] for k in Mutant._fields}) for r in earlier
                if r["result"] == "survived"]
        files = sorted({m.file for m in todo})
    else:
        files = args.files or (["src/es/windows.cpp"] if args.preset == "windows" else
                               ["src/dados.cpp", "src/leitor.h", "src/leitor.cpp", "src/saida.h",
                                "src/saida.cpp", "src/es/chamadas.h",
                                "src/es/posix.cpp", "src/es/causa.cpp"])
        todo = [m for f in files for m in mutants_of(ROOT / f, set(args.skip))]
    if args.limit:
        todo = todo[:args.limit]
    results = []
    if args.resume and args.json and args.json.exists():
        results = json.loads(args.json.read_text())
        done = {Mutant(**{k: r[k] for k in Mutant._fields}).key() for r in results}
        todo = [m for m in todo if m.key() not in done]
    if args.list:
        for m in todo:
            print(f"{m.file}:{m.line}: {m.function}: {m.what}")
        print(f"{len(todo)} mutants")
        return 0

    work = args.work or Path(tempfile.mkdtemp(prefix="dados-mutation-"))
    work.mkdir(parents=True, exist_ok=True)
    sources = tracked_files()
    workers = max(1, min(args.workers, len(todo)))
    copies = [Copy(work, k, args.preset, args.jobs) for k in range(workers)]

    def prepare(copy):
        copy.make(sources)
        built, log = copy.compile()
        if not built:
            raise SystemExit(f"mutation.py: the unmutated tree does not build:\n{log[-3000:]}")
        copy.start_wine()
        started = time.monotonic()
        status, detail = copy.tests(3600, args.later)
        if status != "passed":
            raise SystemExit(f"mutation.py: the unmutated tree fails its tests ({detail})")
        return time.monotonic() - started

    print(f"{len(todo)} mutants of {', '.join(files)}; {workers} copies of the tree "
          f"under {work}, preset {args.preset}", flush=True)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        times = list(pool.map(prepare, copies))
    # A mutant that takes several times the slowest clean run is hung.
    timeout = 3 * max(times) + 30
    print(f"the unmutated tree passes in {max(times):.0f} s; time limit {timeout:.0f} s",
          flush=True)
    originals = {f: (ROOT / f).read_text(encoding="latin-1") for f in files}
    for copy in copies:
        copy.hashes = {f: copy.digest(f) for f in files}

    free = list(copies)
    lock = threading.Lock()

    def save():
        if args.json:
            results.sort(key=lambda r: (r["file"], r["start"], r["text"]))
            args.json.write_text(json.dumps(results, indent=1, ensure_ascii=False) + "\n")

    def one(m):
        with lock:
            copy = free.pop()
        try:
            return m, run_mutant(copy, m, originals[m.file], timeout, args.later)
        finally:
            with lock:
                free.append(copy)

    pool = concurrent.futures.ThreadPoolExecutor(workers)
    try:
        futures = [pool.submit(one, m) for m in todo]
        for n, future in enumerate(concurrent.futures.as_completed(futures), 1):
            m, (result, detail, seconds) = future.result()
            results.append({**m._asdict(), "result": result, "detail": detail,
                            "seconds": round(seconds, 1)})
            save()  # so that an interrupted run can --resume
            if result == "survived":
                print(f"[{n}/{len(todo)}] SURVIVED {m.file}:{m.line}: {m.function}: "
                      f"{m.what}", flush=True)
            elif n % 25 == 0:
                print(f"[{n}/{len(todo)}]", flush=True)
    finally:
        # Interrupted: no mutant starts, the running tests are stopped, and
        # each copy's source is put back as its mutant's thread ends.
        STOPPING.set()
        pool.shutdown(wait=False, cancel_futures=True)
        stop_running()
        pool.shutdown(wait=True)
        for copy in copies:
            copy.stop_wine()

    print()
    print(f"{'file':<18}{'mutants':>8}{'not built':>10}{'equivalent':>11}"
          f"{'killed':>8}{'survived':>9}{'survived %':>11}")
    for f in files + ["all"]:
        rs = [r for r in results if f in ("all", r["file"])]
        count = {k: sum(r["result"] == k for r in rs)
                 for k in ("not built", "equivalent", "killed", "survived")}
        ran = count["killed"] + count["survived"]
        print(f"{f:<18}{len(rs):>8}{count['not built']:>10}{count['equivalent']:>11}"
              f"{count['killed']:>8}{count['survived']:>9}"
              f"{100 * count['survived'] / ran if ran else 0:>10.1f}%")
    return 0


if __name__ == "__main__":
    sys.exit(main())
