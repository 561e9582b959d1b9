#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Mutation testing of the page's JavaScript against its Chromium tests.

Each mutant changes one thing in one of web/arranque.js, wasi.js,
consola.js, grafico.js, pagina.js and turma.js (textos.js is words): a relational operator moved
across its boundary or negated, an arithmetic or logical operator swapped
(?? to ||), a number one up or one down, a boolean flipped, a `!` dropped,
a condition negated, an expression statement or a `return` deleted. Each
runs in one of several copies of the tree and of the built site, so that
many run at once, against every test of the page in tests/web, stopping at
the first failure: the unit tests of the WASI calls and of the pooled
view's reading, the one file's build, then pagina.mjs, tela.mjs,
instalar.mjs and turma.mjs in Chromium, then a short random differential
in Chromium.

- not valid: node --check refuses the mutated file (it counts nowhere);
- killed: a test failed, or the run went past the time limit (a hang);
- survived: every test passed. Those are the ones to read.

There is no object file to compare, so no mutant is set aside as
equivalent: each survivor is read and classed by hand.

usage: mutation_web.py [--build build-web] [--workers N] [--file web/X.js ...]
                       [--list] [--json OUT] [--again OUT] [--count N] [--limit N]

--build is a web preset's build folder (cmake --preset web && cmake --build
--preset web first): its site (the modules, the manual, the icons) and the
host program are taken from there; the site's index.html, which holds the
scripts, and the one-file page are made again for each mutant from the
copy's web/, as the build makes them. --again runs only the survivors of an earlier
--json, against the tests as they now stand. Nothing is changed in the tree
this runs from.
"""
import argparse
import concurrent.futures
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
FILES = ["web/arranque.js", "web/wasi.js", "web/consola.js", "web/grafico.js", "web/pagina.js", "web/turma.js"]

# ---------------------------------------------------------------- tokens


REGEX = re.compile(r"/(?:\\.|\[(?:\\.|[^\]\\\n])*\]|[^/\\\n\[])+/[a-z]*")
# After these a "/" starts a regular expression, not a division.
BEFORE_REGEX = set("( , = : [ ! & | ? { } ; + - * % < > ~ ^".split()) | {
    "=>", "===", "!==", "==", "!=", "&&", "||", "??", "return", "typeof", "of", "in"}


def template_end(source, pos):
    """The offset past the template literal that starts at pos (a backquote),
    its ${...} parts and the strings and templates in them passed over."""
    i = pos + 1
    while i < len(source):
        c = source[i]
        if c == "\\":
            i += 2
        elif c == "`":
            return i + 1
        elif source.startswith("${", i):
            depth = 1
            i += 2
            while depth > 0:
                c = source[i]
                if c in "\"'":
                    i = JS.pattern.match(source, i).end()
                    continue
                if c == "`":
                    i = template_end(source, i)
                    continue
                depth += {"{": 1, "}": -1}.get(c, 0)
                i += 1
        else:
            i += 1
    raise SystemExit("mutation_web.py: a template literal does not end")


def template_or_regex(source, pos, out):
    """A template literal, or a regular expression where a "/" cannot be a
    division, which the grammar's pattern cannot read."""
    if source[pos] == "`":
        return "str", template_end(source, pos)
    prev = out[-1].text if out else ";"
    if source[pos] == "/" and prev in BEFORE_REGEX and not source.startswith(("//", "/*"), pos):
        m = REGEX.match(source, pos)
        if m is not None:
            return "regex", m.end()
    return None


JS = mutants.grammar([
    ("space", r"\s+"),
    ("comment", r"//[^\n]*|/\*.*?\*/"),
    ("str", r""""(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'"""),
    ("num", r"0[xX][0-9a-fA-F_]+n?|\d[\d_]*(?:\.\d+)?(?:[eE][+-]?\d+)?n?"),
    ("id", r"[A-Za-z_$][\w$]*"),
], """
    >>>= ... === !== **= <<= >>= >>> ?? ?. => == != <= >= && || ++ -- += -= *= /= %= &= |= ^= ** << >>
    { } [ ] ( ) ; : , . ? ~ ! + - * / % & | ^ = < >
""", template_or_regex)


def tokens(source):
    return mutants.tokens(source, JS)


# --------------------------------------------------------------- mutants


RELATIONAL = {**mutants.RELATIONAL, "===": ["!=="], "!==": ["==="]}
ARITHMETIC = {**mutants.ARITHMETIC, "??": ["||"]}
KEYWORDS = {"return", "typeof", "new", "delete", "void", "in", "of", "instanceof", "await",
            "case", "throw", "else", "do", "yield"}
# A statement that starts with one of these is no expression statement.
NOT_EXPRESSION = {"const", "let", "var", "function", "class", "if", "for", "while", "do",
                  "switch", "try", "catch", "finally", "else", "break", "continue", "throw",
                  "return", "case", "default", "async", "import", "export"}


def operand_before(tok):
    return tok.kind in ("num", "str", "regex") or tok.text in (")", "]") or (
        tok.kind == "id" and tok.text not in KEYWORDS)


def number_mutants(text):
    big = text.endswith("n")
    body = text[:-1] if big else text
    if not re.fullmatch(r"0[xX][0-9a-fA-F_]+|\d[\d_]*", body):
        return []
    value = int(body.replace("_", ""), 0)
    return [(f"{v}{'n' if big else ''}", f"{text} -> {v}") for v in (value + 1, value - 1) if v >= 0]


def mutants_of(name, source):
    t = tokens(source)
    found = []

    def add(start, end, text, what, line):
        found.append(Mutant(name, start, end, text, line, what))

    def match(i):
        return mutants.closing(t, i, name)

    for i, tok in enumerate(t):
        s = tok.text
        prev = t[i - 1] if i > 0 else None
        binary = prev is not None and operand_before(prev)
        if tok.kind == "op" and s in RELATIONAL and binary:
            for r in RELATIONAL[s]:
                add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
        elif tok.kind == "op" and s in ARITHMETIC and (binary or s in ("++", "--")):
            for r in ARITHMETIC[s]:
                add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
        elif s == "!" and tok.kind == "op":
            add(tok.start, tok.start + 1, "", "! dropped", tok.line)
        elif tok.kind == "id" and s in ("true", "false"):
            r = "false" if s == "true" else "true"
            add(tok.start, tok.start + len(s), r, f"{s} -> {r}", tok.line)
        elif tok.kind == "num":
            for r, what in number_mutants(s):
                add(tok.start, tok.start + len(s), r, what, tok.line)
        # Conditions: of if and while, and of ?: where the condition is a
        # parenthesis or a name.
        if s in ("if", "while") and i + 1 < len(t) and t[i + 1].text == "(":
            close = match(i + 1)
            a, b = t[i + 2], t[close - 1]
            add(a.start, b.start + len(b.text), "!(" + source[a.start:b.start + len(b.text)] + ")",
                f"{s} condition negated", a.line)
        # Statements: from the start of one (after ; { or }) to its ; at the
        # same depth, where the first word makes it an expression or a return.
        if prev is None or prev.text in (";", "{", "}"):
            if s == "return" or (s not in NOT_EXPRESSION and tok.kind in ("id", "op")
                                 and s not in ("}", ")", "]", ";", ",", ":")):
                depth = 0
                for j in range(i, len(t)):
                    x = t[j].text
                    if x in "([{":
                        depth += 1
                    elif x in ")]}":
                        depth -= 1
                        if depth < 0:
                            break
                    elif x == ";" and depth == 0:
                        if s != "return" or j > i + 1:
                            add(tok.start, t[j].start + 1, ";" if s != "return" else "return;",
                                "return value deleted" if s == "return" else "statement deleted",
                                tok.line)
                        break
    return found


# ---------------------------------------------------------------- running


# Every test of the page, each run as ctest runs it in Chromium, the
# quickest first and the random differential last; and the scripts of
# tests/web that serve them. A script in neither stops the tool, so that no
# new test is left out unseen.
TESTS = ["chamadas.mjs", "leitura.mjs", "um-arquivo.mjs", "pagina.mjs", "tela.mjs",
         "instalar.mjs", "turma.mjs", "diferencial.mjs"]
NOT_TESTS = ["comum.mjs", "eslint.config.mjs", "palavras.mjs"]


class Copy:
    """A copy of the tracked tree and of the built site, with its own
    temporary folder, where the browser's profiles go too."""

    def __init__(self, work, index, build, files, modules):
        self.root = work / f"copy{index}"
        self.tmp = self.root / "tmp"
        self.build = build
        for f in files:
            dest = self.root / "tree" / f
            dest.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / f, dest)
        (self.root / "tree/tests/web/node_modules").symlink_to(modules)
        self.site = self.root / "site"
        shutil.copytree(build / "web", self.site)
        self.tmp.mkdir()
        self.one_file = self.root / "dados-web.html"
        self.page(None, None)

    def page(self, name, text):
        """Puts the file (or nothing) in the tree, and makes the site's
        index.html, which has the scripts in it, and the one-file page again
        from there."""
        if name is not None:
            (self.root / "tree" / name).write_text(text, encoding="utf-8")
        web = self.root / "tree/web"
        subprocess.run(["node", str(web / "site.mjs"), str(web), str(self.site / "index.html")],
                       check=True)
        subprocess.run(["node", str(web / "um-arquivo.mjs"), str(web), str(self.site),
                        str(self.one_file)], check=True)

    def valid(self, name, text):
        """Whether the mutated file is still JavaScript."""
        check = self.tmp.parent / Path(name).name
        check.write_text(text, encoding="utf-8")
        ok = subprocess.run(["node", "--check", str(check)], capture_output=True).returncode == 0
        check.unlink()
        return ok

    def stop_browsers(self):
        """Ends the browsers a killed run left, by their id: those whose
        profile is under this copy's temporary folder."""
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                cmd = Path(f"/proc/{pid}/cmdline").read_bytes()
            except OSError:
                continue
            if str(self.tmp).encode() in cmd:
                try:
                    os.kill(int(pid), signal.SIGKILL)
                except OSError:
                    pass

    def commands(self, count):
        web = self.root / "tree/tests/web"
        chromium = ["chromium", shutil.which("chromium")]
        site, one_file, tmp = str(self.site), str(self.one_file), str(self.tmp)
        host = str(self.build / "host/dados")
        cache = (self.build / "CMakeCache.txt").read_text()
        version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache, re.M).group(1)
        output_size = re.search(r"^DADOS_OUTPUT_SIZE:INTERNAL=(.*)$", cache, re.M).group(1)
        arguments = {
            "chamadas.mjs": [],
            "leitura.mjs": [host],
            "um-arquivo.mjs": [str(self.root / "tree/web"), site, one_file,
                               str(self.root / "tree/web/um-arquivo.mjs")],
            "pagina.mjs": [*chromium, site, one_file, host, tmp, output_size],
            "tela.mjs": [*chromium, site, tmp],
            "instalar.mjs": [*chromium, site, one_file, host, version, tmp],
            "turma.mjs": [*chromium, site, host, tmp],
            "diferencial.mjs": [*chromium, site, sys.executable, str(count)],
        }
        return [["node", str(web / name), *arguments[name]] for name in TESTS]

    def run(self, count, timeout):
        """killed, survived or hang, and what the first failing test said."""
        env = dict(os.environ, TMPDIR=str(self.tmp), DADOS_WEB_PARAR="1",
                   PYTHONDONTWRITEBYTECODE="1")
        deadline = time.monotonic() + timeout
        try:
            for cmd in self.commands(count):
                # Into a file, not a pipe: a browser's helper that outlives
                # the test would hold a pipe open.
                log = self.root / "log"
                with open(log, "wb") as out:
                    p = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, env=env,
                                         start_new_session=True)
                    try:
                        p.wait(timeout=max(1, deadline - time.monotonic()))
                    except subprocess.TimeoutExpired:
                        os.killpg(p.pid, signal.SIGKILL)
                        p.wait()
                        return "hang", ""
                if p.returncode != 0:
                    text = log.read_text(errors="replace")
                    # The browser tests say FAIL; node:test, not ok.
                    fail = next((ln for ln in text.splitlines()
                                 if ln.startswith(("FAIL", "not ok"))),
                                text.strip().splitlines()[-1] if text.strip() else "")
                    return "killed", f"{Path(cmd[1]).name}: {fail}"
            return "survived", ""
        finally:
            self.stop_browsers()
            for f in self.tmp.iterdir():
                shutil.rmtree(f, ignore_errors=True) if f.is_dir() else f.unlink()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build-web")
    parser.add_argument("--workers", type=int, default=6)
    parser.add_argument("--file", action="append", dest="files")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--json", type=Path)
    parser.add_argument("--count", type=int, default=30, help="inputs of the differential")
    parser.add_argument("--again", type=Path, help="the survivors of this earlier --json only")
    parser.add_argument("--work", type=Path)
    parser.add_argument("--limit", type=int, default=0, help="the first N mutants only")
    args = parser.parse_args()
    unknown = sorted({p.name for p in (ROOT / "tests/web").glob("*.mjs")} - {*TESTS, *NOT_TESTS})
    if unknown:
        sys.exit(f"mutation_web.py: tests/web/{unknown[0]} is in neither TESTS nor NOT_TESTS")
    files = args.files or FILES
    sources = {f: (ROOT / f).read_text(encoding="utf-8") for f in files}
    todo = [m for f in files for m in mutants_of(f, sources[f])]
    if args.again:
        again = {f"{r['file']}:{r['start']}:{r['end']}:{r['text']}"
                 for r in json.loads(args.again.read_text()) if r["state"] == "survived"}
        todo = [m for m in todo if m.key() in again]
    if args.limit:
        todo = todo[:args.limit]
    if args.list:
        for m in todo:
            print(f"{m.file}:{m.line}: {m.what}")
        print(f"{len(todo)} mutants")
        return 0
    build = args.build.resolve()
    if not (build / "web/index.html").exists() or not (build / "host/dados").exists():
        sys.exit(f"mutation_web.py: no built site in {build}: cmake --preset web && "
                 "cmake --build --preset web")
    tracked = subprocess.run(["git", "ls-files"], cwd=ROOT,
                             check=True, capture_output=True, text=True).stdout.split()
    work = Path(tempfile.mkdtemp(prefix="dados-mutation-web-", dir=args.work))
    try:
        # The npm packages copied once, so that an npm ci in the tree
        # meanwhile leaves the run alone.
        modules = work / "node_modules"
        shutil.copytree(ROOT / "tests/web/node_modules", modules, symlinks=True)
        copies = [Copy(work, i, build, tracked, modules) for i in range(args.workers)]
        print(f"{len(todo)} mutants in {', '.join(files)}; the unmutated page first", flush=True)
        start = time.monotonic()
        state, said = copies[0].run(args.count, 900)
        if state != "survived":
            sys.exit(f"mutation_web.py: the tests fail on the unmutated page: {said}")
        timeout = 3 * (time.monotonic() - start) + 30
        free = list(copies)
        lock = threading.Lock()
        results = []

        def one(m):
            with lock:
                copy = free.pop()
            try:
                text = mutants.mutated(sources[m.file], m)
                if copy.valid(m.file, text):
                    copy.page(m.file, text)
                    state, said = copy.run(args.count, timeout)
                    copy.page(m.file, sources[m.file])
                else:
                    state, said = "not valid", ""
            finally:
                with lock:
                    free.append(copy)
            with lock:
                results.append({**m._asdict(), "state": state, "said": said})
                if state == "survived":
                    line = sources[m.file].splitlines()[m.line - 1].strip()
                    print(f"survived {m.file}:{m.line}: {m.what}    {line}", flush=True)

        with concurrent.futures.ThreadPoolExecutor(args.workers) as pool:
            list(pool.map(one, todo))
        print(f"\n{'file':<18}{'mutants':>8}{'invalid':>8}{'killed':>8}{'hangs':>7}{'survived':>9}")
        for f in files:
            rs = [r for r in results if r["file"] == f]
            n = {s: sum(r["state"] == s for r in rs) for s in ("not valid", "killed", "hang", "survived")}
            print(f"{f:<18}{len(rs):>8}{n['not valid']:>8}{n['killed']:>8}{n['hang']:>7}"
                  f"{n['survived']:>9}")
        if args.json:
            args.json.write_text(json.dumps(sorted(results, key=lambda r: (r["file"], r["start"])),
                                            indent=1))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
