#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails the N-th read of standard input or the N-th write of real runs
with strace's fault injection, and requires two builds (for example on two
standard libraries) to give the same standard output, standard error and
exit status. A run that meets a failure (the N-th call is one that the
run without injection makes) must give exactly its message, with its
cause, and status 1; a failed read leaves the report unwritten. A write
that returns 0 counts as an input and output failure, and stops the run.
An interrupted call (EINTR) must change nothing at all: the run matches
the one without injection. The calls are counted on a traced run of each
build first, so that a dynamic loader's own reads are never the ones hit.

usage: inject.py DADOS_A DADOS_B [MAX_N]   (needs strace)
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from texts import IO_ERROR, NO_SPACE, READ_ERROR, WRITE_ERROR  # noqa: E402

FIXTURES = Path(__file__).resolve().parent / "fixtures"
TYPICAL = (FIXTURES / "tipica.in").read_bytes()

# Inputs that need one read, about ten reads in white space, and about ten
# reads inside one unreadable word.
INPUTS = {
    "typical": TYPICAL,
    "40 KB of white space first": b" " * 40000 + TYPICAL,
    "a 40 KB unreadable word first": b"x" * 40000 + b" " + TYPICAL,
}
# (the call, what strace makes it do, the message of a run that meets it;
# None: the run is the same as without it)
FAULTS = [("read", "error=EIO", READ_ERROR + IO_ERROR),
          ("read", "error=EINTR", None),
          ("write", "error=ENOSPC", WRITE_ERROR + NO_SPACE),
          ("write", "retval=0", WRITE_ERROR + IO_ERROR),
          ("write", "error=EINTR", None)]
REPORT = b"Valor  5 saiu:"


def calls(program, stdin_path):
    """For read and write, the places (counting from 1, among all the calls
    of that name) of the calls on standard input, or on standard output."""
    with tempfile.NamedTemporaryFile() as log:
        with open(stdin_path, "rb") as stdin:
            subprocess.run(["strace", "-f", "-qq", "-e", "trace=read,write", "-o", log.name,
                            program], stdin=stdin, capture_output=True, timeout=30, check=True)
        places = {"read": [], "write": []}
        counted = {"read": 0, "write": 0}
        for line in Path(log.name).read_text(errors="replace").splitlines():
            m = re.match(r"(?:\d+ +)?(read|write)\((\d+),", line)
            if m:
                counted[m[1]] += 1
                if int(m[2]) == (0 if m[1] == "read" else 1):
                    places[m[1]].append(counted[m[1]])
        return places


def run(program, stdin_path, inject=None):
    command = [program]
    if inject:
        command = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"inject={inject}"] + command
    with open(stdin_path, "rb") as stdin:
        r = subprocess.run(command, stdin=stdin, capture_output=True, timeout=30)
    return r.stdout, r.stderr, r.returncode


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    if not shutil.which("strace"):
        print("inject.py: needs strace (Debian: apt-get install --no-install-recommends strace)", file=sys.stderr)
        return 2
    a, b = sys.argv[1], sys.argv[2]
    max_n = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    checked = 0
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in INPUTS.items():
            path = Path(tmp) / "stdin"
            path.write_bytes(data)
            plain = run(a, path)
            places = {program: calls(program, path) for program in (a, b)}
            for call, fault, message in FAULTS:
                for n in range(1, max_n + 1):
                    results = []
                    for program in (a, b):
                        mine = places[program][call]
                        when = mine[n - 1] if n <= len(mine) else mine[-1] + n
                        inject = f"{call}:{fault}:when={when}"
                        try:
                            results.append(run(program, path, inject))
                        except subprocess.TimeoutExpired:
                            results.append(None)
                    ra, rb = results
                    met = n <= len(places[a][call])
                    what = f"{name}, {fault} on {call} {n} of standard {'input' if call == 'read' else 'output'}"
                    problem = None
                    if ra is None or rb is None:
                        problem = "no end after 30 s"
                    elif ra != rb:
                        problem = f"{a}: {ra!r}\n     {b}: {rb!r}"
                    elif message is None or not met:
                        if ra != plain:
                            problem = f"differs from the run without it: {ra!r}"
                    elif ra[1:] != (message, 1):
                        problem = f"expected status 1 and {message!r}, got {ra[1:]!r}"
                    elif call == "read" and REPORT in ra[0]:
                        problem = "a report after a failed read"
                    if problem:
                        print(f"FAIL {what}: {problem}")
                        failed += 1
                    checked += 1
    print(f"{checked - failed} of {checked} injected runs agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
