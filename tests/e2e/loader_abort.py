#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the drivers which run the program under an emulator make a
run that the emulator's loader aborted again, once in a suite, and fail on
a second. The emulator is a stand-in: on the runs it is told, it runs the
program, then says what wine's loader says as it aborts and exits with 127;
on the others it is the program. (A shell script: Python would set
LC_CTYPE for the program where the locale is C.)

usage: loader_abort.py E2E_OPTION ... PATH_TO_DADOS   (a native build; the
       options e2e.py takes: --read-size, --step, --output-size)
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent

# usage: stand-in STATE RUNS PROGRAM [ARGUMENT ...]: counts its runs in the
# file STATE; RUNS lists those that abort, as 2,3.
STAND_IN = """#!/bin/sh
state=$1 runs=$2
shift 2
n=$(($(cat "$state" 2>/dev/null || echo 0) + 1))
echo "$n" >"$state"
case ",$runs," in
*,$n,*)
  "$@"
  echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion" \\
    "\\`i == _dl_ns[ns]._ns_loaded->l_nloaded' failed!" >&2
  exit 127
  ;;
esac
exec "$@"
"""


# (the driver and its arguments before the program, the runs of the
# stand-in that abort, whether the suite passes, what its output says).
# e2e.py's first run is the emulator's warm-up, which no case checks.
def cases(sizes):
    e2e = ["e2e.py", *sizes, "--case", "typical run"]
    made_again = "1 run aborted by wine's own loader, made again"
    second = "the suite's abort number 2"
    return [
        (e2e, "2", True, made_again),
        (e2e, "2,3", False, second),
        (["differential.py", "model"], "3", True, made_again),
        (["differential.py", "model"], "2,5", False, second),
        (["dialogue.py"], "1", True, made_again),
        (["dialogue.py"], "1,2", False, second),
    ]


def main():
    if len(sys.argv) < 3 or not all(a.startswith("--") for a in sys.argv[1:-1]):
        print("\n".join(__doc__.strip().splitlines()[-2:]), file=sys.stderr)
        return 2
    sizes, program = sys.argv[1:-1], sys.argv[-1]
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        stand_in = os.path.join(tmp, "stand-in")
        with open(stand_in, "w") as f:
            f.write(STAND_IN)
        os.chmod(stand_in, 0o755)
        for k, (driver, runs, passes, words) in enumerate(cases(sizes)):
            state = os.path.join(tmp, f"runs-{k}")
            emulator = f"{stand_in} {state} {runs}"
            option = "--emulator-b=" if driver[0] == "differential.py" else "--emulator="
            command = [sys.executable, "-B", str(HERE / driver[0]), option + emulator, *driver[1:],
                       program]
            if driver[0] == "differential.py":
                command.append("6")
            r = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            out = r.stdout.decode(errors="replace")
            what = f"{driver[0]} with runs {runs} aborted"
            if (r.returncode == 0) != passes or words not in out:
                print(f"FAIL {what}: status {r.returncode}, expected {'0' if passes else 'not 0'}"
                      f" and {words!r} in:\n{out}{r.stderr.decode(errors='replace')}")
                failed = 1
            else:
                print(f"ok   {what}: {'passes' if passes else 'fails'}, {words!r}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
