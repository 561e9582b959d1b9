#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sets up the wine prefix that the tests of a Windows build run in, and
keeps one wine server running for all of them; or stops that server.

The first program that wine runs in a prefix starts wine's own services,
and they keep the standard descriptors they were given. Were that program
a test's, a test driver would wait forever on pipes that the services hold
open. So the prefix is set up, and the services started, here, with every
descriptor on /dev/null.

usage: wine_prefix.py setup PROGRAM.exe | wine_prefix.py stop
(WINEPREFIX names the prefix; ctest sets it.)
"""
import os
import subprocess
import sys

QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def run(command, timeout):
    try:
        return subprocess.run(command, timeout=timeout, **QUIET).returncode
    except subprocess.TimeoutExpired:
        print(f"wine_prefix.py: {' '.join(command)} did not end in {timeout} s")
        return None


def main():
    if "WINEPREFIX" not in os.environ:
        print("wine_prefix.py: WINEPREFIX is not set")
        return 1
    if sys.argv[1:2] == ["stop"]:
        run(["wineserver", "-k"], 60)
        return 0
    if len(sys.argv) != 3 or sys.argv[1] != "setup":
        print(__doc__.strip().splitlines()[-2])
        return 2
    # A server left running for this prefix would never let -w return.
    run(["wineserver", "-k"], 60)
    if run(["wineboot", "-u"], 300) is None or run(["wineserver", "-w"], 120) is None:
        return 1
    # wineserver goes to the background; -p keeps it until the stop.
    if run(["wineserver", "-p"], 60) != 0:
        print("wine_prefix.py: wineserver -p failed")
        return 1
    status = run(["wine", sys.argv[2]], 300)
    if status is None:
        return 1
    print(f"wine prefix {os.environ['WINEPREFIX']} set up; {sys.argv[2]} ran with status {status}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
