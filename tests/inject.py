#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails the N-th read or write of real runs with strace's fault injection
and requires two builds (for example on two standard libraries, in the same
link mode) to give the same standard output, standard error and exit status.
A failure that the run meets must give exactly its message, with its cause;
a write that returns 0 counts as an input and output failure, and stops the
run. An interrupted call (EINTR) must change nothing at all: the run
matches the one without injection.

usage: inject.py DADOS_A DADOS_B [MAX_N]   (needs strace)
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

FIXTURES = Path(__file__).resolve().parent / "fixtures"
TYPICAL = (FIXTURES / "tipica.in").read_bytes()

# Inputs that need one read, about ten reads in white space, and about ten
# reads inside one unreadable word.
INPUTS = {
    "typical": TYPICAL,
    "40 KB of white space first": b" " * 40000 + TYPICAL,
    "a 40 KB unreadable word first": b"x" * 40000 + b" " + TYPICAL,
}
READ_ERROR = b"dados: erro ao ler a entrada: "
WRITE_ERROR = b"dados: erro ao escrever na sa\xedda: "
EIO = b"falha de entrada e sa\xedda no dispositivo\n"
# (the call, what strace makes it do, the message of a run that meets it;
# None: the run is the same as without it)
FAULTS = [("read", "error=EIO", READ_ERROR + EIO),
          ("read", "error=EINTR", None),
          ("write", "error=ENOSPC", WRITE_ERROR + b"n\xe3o h\xe1 espa\xe7o no dispositivo\n"),
          ("write", "retval=0", WRITE_ERROR + EIO),
          ("write", "error=EINTR", None)]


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
        print("inject.py: needs strace (Debian: apt-get install strace)", file=sys.stderr)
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
            for call, fault, message in FAULTS:
                for n in range(1, max_n + 1):
                    inject = f"{call}:{fault}:when={n}"
                    try:
                        ra, rb = run(a, path, inject), run(b, path, inject)
                    except subprocess.TimeoutExpired:
                        print(f"FAIL {name}, {inject}: no end after 30 s")
                        failed += 1
                        continue
                    problem = None
                    if ra != rb:
                        problem = f"{a}: {ra!r}\n     {b}: {rb!r}"
                    elif message is None and ra != plain:
                        problem = f"differs from the run without it: {ra!r}"
                    elif message is not None and ra != plain and ra[1:] != (message, 1):
                        problem = f"expected status 1 and {message!r}, got {ra[1:]!r}"
                    if problem:
                        print(f"FAIL {name}, {inject}: {problem}")
                        failed += 1
                    checked += 1
    print(f"{checked - failed} of {checked} injected runs agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
