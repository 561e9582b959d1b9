#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the module whose frame is larger than its stack under the runner and
requires a trap: the runner's message for a module that stopped with an
error, status 126, and nothing written by the module. A run that gets as far
as writing has had its stack over the data.

usage: transbordo.py NODE RUNNER MODULE
"""
import subprocess
import sys

node, runner, module = sys.argv[1:]
r = subprocess.run([node, runner, module], stdin=subprocess.DEVNULL, capture_output=True,
                   timeout=60)
said = r.stderr.decode(errors="replace")
if r.returncode != 126 or "RuntimeError" not in said or r.stdout:
    sys.exit(f"a stack overflow did not trap: status {r.returncode}, standard output "
             f"{r.stdout!r}, standard error {said!r}")
print("a frame larger than the stack traps before it writes")
