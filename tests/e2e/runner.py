#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what the WebAssembly runner says where Node cannot run a module:
one line in Portuguese, the module's name and why, and status 126. Each
module is a few bytes made here.

usage: runner.py NODE DADOS_WASI_MJS
"""
import os
import subprocess
import sys
import tempfile

HEADER = b"\0asm\1\0\0\0"
NO_PARAMS = bytes([1, 4, 1, 0x60, 0, 0])  # one type: no parameters, no results


def section(kind, body):
    return bytes([kind, len(body)]) + body


def name(s):
    return bytes([len(s)]) + s


# A function and a memory, exported as _start and memory, the function a trap.
TRAP = (HEADER + NO_PARAMS + section(3, bytes([1, 0])) + section(5, bytes([1, 0, 1]))
        + section(7, bytes([2]) + name(b"_start") + bytes([0, 0]) + name(b"memory") + bytes([2, 0]))
        + section(10, bytes([1, 3, 0, 0x00, 0x0B])))

# (file name, its bytes or None for none or "dir" for a directory, the words)
CASES = [
    ("nenhum.wasm", None, "o arquivo não existe"),
    ("pasta.wasm", "dir", "é um diretório (EISDIR)"),
    ("texto.wasm", b"Entre com o numero\n", "o arquivo não é um módulo WebAssembly"),
    ("vazio.wasm", HEADER, "o módulo não é um programa WASI (ERR_INVALID_ARG_TYPE)"),
    ("outro.wasm", HEADER + NO_PARAMS + section(2, bytes([1]) + name(b"env") + name(b"f")
                                               + bytes([0, 0])),
     "o módulo pede importações que o WASI preview1 não tem (TypeError)"),
    ("trap.wasm", TRAP, "o módulo parou com um erro (RuntimeError)"),
]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    node, runner = sys.argv[1:]
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for file, content, words in CASES:
            path = os.path.join(tmp, file)
            if content == "dir":
                os.mkdir(path)
            elif content is not None:
                with open(path, "wb") as f:
                    f.write(content)
            r = subprocess.run([node, runner, path], stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=60)
            expected = f"dados-wasi.mjs: não foi possível iniciar {path}: {words}\n".encode()
            if (r.returncode, r.stdout, r.stderr) != (126, b"", expected):
                print(f"FAIL {file}: status {r.returncode}, stdout {r.stdout!r}, "
                      f"stderr {r.stderr!r}, expected {expected!r}")
                failed = 1
            else:
                print(f"ok   {file}: {words}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
