#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the built dados as a user would, one row of the table per case:
standard input from a fixture, standard output and standard error compared
byte for byte, exit status checked.

On Windows (--windows, with the program run through --emulator, such as
wine) the report's line ends and the messages' are CR LF, as the platform's
text mode writes them; a row that needs what a wrapper cannot pass through
(a closed standard input, a directory as standard input) says that it is
skipped there.

Under Node's WASI (--wasi, with the runner as --emulator) the rows that
Node cannot set up say that they are skipped.

--skipped lists the rows the platform skips, each as its name, a tab and
why; --case NAME runs that row alone, and where the platform skips it says
why and exits with status 77, which ctest reports as a skipped test.

--read-size, --step and --output-size are the build's (src/CMakeLists.txt).

usage: e2e.py --read-size N --step N --output-size N [--windows | --wasi]
              [--emulator COMMAND] [--case NAME] PATH_TO_DADOS
       e2e.py --read-size N --step N --output-size N [--windows | --wasi] --skipped
"""
import argparse
import os
import resource
import select
import signal
import subprocess
import sys
import tempfile
from pathlib import Path
from typing import NamedTuple, Optional, Union

FIXTURES = Path(__file__).resolve().parent / "fixtures"
# A run takes milliseconds, and well under a second under an emulator: one
# that needs more is hung. A fault that hangs one row often hangs many, so
# after HUNG of them the rest are not run, and the suite fails in seconds.
TIMEOUT = 10  # seconds
HANG = f"no end after {TIMEOUT} s"
HUNG = 3
WARM_UP = 300  # seconds for an emulator's first run

sys.path.insert(0, str(Path(__file__).resolve().parent))
from emulator import LoaderAborts  # noqa: E402
from table import table  # noqa: E402
from texts import (COUNT, END, INVALID_INPUT, IS_A_DIRECTORY, NO_SPACE,  # noqa: E402
                    NOT_FOR_READING, NOT_FOR_WRITING, NOT_READY, PIPE_CLOSED, READ_ERROR,
                    TOO_LARGE, WRITE_ERROR, report, throw)


def fixture(name):
    return (FIXTURES / name).read_bytes()


# Where standard input or output is not a plain file of bytes.
DIRECTORY = "a directory"
CLOSED = "closed"
WRITE_ONLY = "a file opened for writing only"
NOT_BLOCKING = "an empty pipe in non-blocking mode"
EPOLL = "an epoll descriptor"
READER_GONE = "a pipe whose reader is gone, SIGPIPE ignored"
SIZE_LIMIT = "a file, under ulimit -f 0 with SIGXFSZ ignored"
PAST_THE_COUNT = "a file that takes 40 bytes, SIGXFSZ ignored"
MARK = b"\xef\xbb\xbf"  # UTF-8's byte order mark
# What PowerShell 5.1's `echo 4 3 7 3 5 0 > respostas.txt` writes: UTF-16
# little-endian after its mark; and the same big-endian.
POWERSHELL = b"\xff\xfe" + "4 3 7 3 5 0\r\n".encode("utf-16-le")
POWERSHELL_BE = b"\xfe\xff" + "4 3 7 3 5 0\r\n".encode("utf-16-be")
ZEROS = "/dev/zero"
FULL = "/dev/full"


class Case(NamedTuple):
    name: str
    stdin: Union[bytes, str]
    stdout: Optional[bytes]  # None: not captured (stdout is `sink`)
    status: int = 0
    stderr: bytes = b""
    args: tuple = ()
    sink: Optional[str] = None
    rest: Optional[bytes] = None  # what a later reader of the input gets
    posix_only: str = ""  # why the row cannot run on Windows
    native_only: str = ""  # why the row cannot run under Node's WASI
    pipe: bool = False  # standard input is a pipe, not a file
    start: int = 0  # where in the file the run starts, as a run before it left it


# One past either end of int, and values a wrapping reader would take as 1.
REFUSED_WORDS = [b"abc", b"-", b"+", b"0x", b"0xg", b"--5", b"99999999999",
                 b"2147483648", b"-2147483649", b"0x80000000", b"4294967297", b"-4294967295",
                 b"0x100000001", b"\xe7", b"\xff\xff"]

WHITE_SPACE = [b" ", b"\t", b"\n", b"\v", b"\f", b"\r"]

# Bytes next to the digits, the letters of hexadecimal and the ends of the
# 0 to 9, a to f and A to F ranges: none of them is a digit of a decimal
# number, nor a hexadecimal digit after 0x.
NEXT_TO_DIGITS = [b"\x00", b"\xff", b"/", b":", b"@", b"G", b"g", b"`"]
HEX_LETTERS = [b"a", b"f", b"A", b"F"]

# The most the program reads at once, and how many bytes of white space or
# of a word it passes in one step, as the build gives them to the program:
# the rows at a buffer's edge follow them.
SIZES = argparse.ArgumentParser(add_help=False)
SIZES.add_argument("--read-size", type=int, required=True)
SIZES.add_argument("--step", type=int, required=True)
SIZES.add_argument("--output-size", type=int, required=True)
_sizes = SIZES.parse_known_args()[0]
READ, BLOCK, OUTPUT = _sizes.read_size, _sizes.step, _sizes.output_size
# Refused counts whose prompts fill the output's buffer twice over while the
# answers are still being read: the first write is the count's prompt, before
# the first read, and each full buffer holds FULL_BUFFER of them. The file
# takes the first two writes; the third, a full buffer, fails.
FULL_BUFFER = OUTPUT // len(COUNT)
REFUSALS = b"99\n" * (2 * FULL_BUFFER + 10) + b"1\n3\nREST\n"
MID_RUN_BYTES = len(COUNT) * (1 + FULL_BUFFER)
MID_RUN = f"a file that takes {MID_RUN_BYTES:,} bytes, SIGXFSZ ignored"
# Answered before the failed write: the count's first, and the two buffers'.
MID_RUN_REST = REFUSALS[len(b"99\n") * (1 + 2 * FULL_BUFFER) - 1:]
# How many bytes a file sink takes before a write fails with EFBIG.
FILE_SIZE_LIMITS = {SIZE_LIMIT: 0, PAST_THE_COUNT: 40, MID_RUN: MID_RUN_BYTES}
# Input buffers are a power of two long, or one less for a put-back byte.
BUFFER_EDGES = [READ - 1, READ, 2 * READ - 1, 2 * READ, 4 * READ]

CASES = table("CASES", [
    Case("typical run", fixture("tipica.in"), fixture("tipica.out")),
    Case("arguments are ignored", fixture("tipica.in"), fixture("tipica.out"),
         args=("--help", "-n", "3")),
    Case("count 0, -1 and 51 are asked again, 1 is taken", b"0\n-1\n51\n1\n4\n",
         COUNT * 4 + throw(1) + report(0, 0, 0, 0, 1, 0)),
    Case("count 50, all results 2", b"50\n" + b"2\n" * 50,
         COUNT + throw(*range(1, 51)) + report(0, 0, 50, 0, 0, 0)),
    Case("results -1 and 7 ask the same throw again, 0 and 6 are taken", b"2\n-1\n7\n0\n6\n",
         COUNT + throw(1, 1, 1, 2) + report(1, 0, 0, 0, 0, 0, 1)),
    Case("one line answers every prompt", b"3 2 2 5\n",
         COUNT + throw(1, 2, 3) + report(0, 0, 2, 0, 0, 1)),
    Case("same results in any order count together", b"5 1 4 1 3 1\n",
         COUNT + throw(1, 2, 3, 4, 5) + report(0, 3, 0, 1, 1, 0)),
    Case("count 010 is octal 8", b"010" + b" 1" * 8,
         COUNT + throw(*range(1, 9)) + report(0, 8, 0, 0, 0, 0)),
    Case("count 0x32 is hexadecimal 50", b"0x32" + b" 0" * 50,
         COUNT + throw(*range(1, 51)) + report(50, 0, 0, 0, 0, 0)),
    Case("count +7 is 7", b"+7" + b" 5" * 7,
         COUNT + throw(*range(1, 8)) + report(0, 0, 0, 0, 0, 7)),
    Case("08 reads 0, then 8", b"08" + b" 3" * 8,
         COUNT * 2 + throw(*range(1, 9)) + report(0, 0, 0, 8, 0, 0)),
    Case("results in octal, hexadecimal and with a sign", b"4 0x5 0X4 -0 06\n",
         COUNT + throw(1, 2, 3, 4) + report(1, 0, 0, 0, 1, 1, 1)),
    Case("a word after a number is read next: 1abc", b"1abc 3\n",
         COUNT + throw(1, 1) + report(0, 0, 0, 1, 0, 0)),
    *[Case(f"unreadable word {w!r} is asked again", w + b" 1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)) for w in REFUSED_WORDS],
    *[Case(f"white space {ws!r} ends an unreadable word", b"abc" + ws + b"1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)) for ws in WHITE_SPACE],
    Case("byte 0xFF inside a word is part of it", b"1 x\xffy 4",
         COUNT + throw(1, 1) + report(0, 0, 0, 0, 1, 0)),
    Case("a wrapped 4294967300 is not a result of 4", b"1 4294967300 3",
         COUNT + throw(1, 1) + report(0, 0, 0, 1, 0, 0)),
    Case("the limits of int are numbers, refused by the range", b"2147483647 -2147483648 1 4",
         COUNT * 3 + throw(1) + report(0, 0, 0, 0, 1, 0)),
    Case("1000 leading zeros, then 5", b"0" * 1000 + b"5" + b" 1" * 5,
         COUNT + throw(*range(1, 6)) + report(0, 5, 0, 0, 0, 0)),
    Case("0x, 1000 zeros, then 32", b"0x" + b"0" * 1000 + b"32" + b" 0" * 50,
         COUNT + throw(*range(1, 51)) + report(50, 0, 0, 0, 0, 0)),
    *[Case(f"an unreadable word across byte {edge}", b" " * (edge - 2) + b"abcd 1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)) for edge in BUFFER_EDGES],
    *[Case(f"a number across byte {edge}", b" " * (edge - 1) + b"10" + b" 3" * 10,
           COUNT + throw(*range(1, 11)) + report(0, 0, 0, 10, 0, 0)) for edge in BUFFER_EDGES],
    Case("hexadecimal letters: count 0xa", b"0xa" + b" 3" * 10,
         COUNT + throw(*range(1, 11)) + report(0, 0, 0, 10, 0, 0)),
    Case("upper-case hexadecimal letters: count 0XF", b"0XF" + b" 4" * 15,
         COUNT + throw(*range(1, 16)) + report(0, 0, 0, 0, 15, 0)),
    *[Case(f"{w!r} is {what}", w + b" 1 4",
           COUNT * prompts + throw(1) + report(0, 0, 0, 0, 1, 0))
      for w, what, prompts in [
          (b"2147483647x", "a number refused by the range, then a word", 3),
          (b"-2147483648x", "a number refused by the range, then a word", 3),
          (b"2147483648x", "one unreadable word", 2),
          (b"-2147483649x", "one unreadable word", 2),
          (b"21474836470x", "one unreadable word", 2),
          (b"18446744073709551617", "unreadable, not a wrapped 1", 2)]],
    *[Case(f"{c!r} after a decimal number starts the next word", b"1" + c + b" 4",
           COUNT + throw(1, 1) + report(0, 0, 0, 0, 1, 0))
      for c in NEXT_TO_DIGITS + HEX_LETTERS],
    *[Case(f"0x then {c!r} is unreadable", b"0x" + c + b" 1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)) for c in NEXT_TO_DIGITS],
    Case("hexadecimal letters: count 0xf", b"0xf" + b" 0" * 15,
         COUNT + throw(*range(1, 16)) + report(15, 0, 0, 0, 0, 0)),
    Case("upper-case hexadecimal letters: count 0xA", b"0xA" + b" 1" * 10,
         COUNT + throw(*range(1, 11)) + report(0, 10, 0, 0, 0, 0)),
    *[Case(f"{ws!r} alone in a block ends an unreadable word",
           b"abcdefghij" + ws + b"0x1f0" + b"z" * BLOCK + b" 1 4",
           COUNT * 4 + throw(1) + report(0, 0, 0, 0, 1, 0)) for ws in WHITE_SPACE],
    *[Case(f"{w!r}, unreadable, ends at the white space before a block of word",
           w + b" " + b"z" * BLOCK + b" 1 4", COUNT * 3 + throw(1) + report(0, 0, 0, 0, 1, 0))
      for w in [b"+", b"-", b"0x"]],
    *[Case(f"{c!r} filling a block after white space is no white space",
           b"  " + c * (BLOCK - 1) + b"1 4",
           COUNT * 2 + throw(1) + b"\n", 1, END)
      for c in [b"\x00", b"\x08", b"\x0e", b"\x1f", b"!", b"\x89", b"\x8d", b"\xa0"]],
    *[Case(f"white space up to byte {end}, then a number", b"\n" + b" \t" * ((end - 1) // 2)
           + b"\r" * ((end - 1) % 2) + b"1 4", COUNT + throw(1) + report(0, 0, 0, 0, 1, 0))
      for end in range(READ - 8, READ + 8)],
    *[Case(f"an unreadable word up to byte {end}", b"x" * end + b" 1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)) for end in range(READ - 8, READ + 8)],
    Case(f"an unreadable word up to byte {READ}, then a NUL that starts the next read",
         b" " * (READ - 6) + b"abcdef\x00gh 1 4", COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)),
    Case("unreadable result asks the same throw again", b"2 1 x9 2\n",
         COUNT + throw(1, 2, 2) + report(0, 1, 1, 0, 0, 0)),
    Case("empty input", b"", COUNT + b"\n", 1, END),
    Case("only white space", b" \t\n\v\f\r\n", COUNT + b"\n", 1, END),
    Case("input ends before the last result", b"2 1\n", COUNT + throw(1, 2) + b"\n", 1, END,
         rest=b""),
    Case("one byte is left to the next reader", b"1 4\n",
         COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b"\n"),
    Case("0x at the end of the input", b"0x", COUNT * 2 + b"\n", 1, END),
    Case("a NUL, then the end of the input", b"1 \x00", COUNT + throw(1, 1) + b"\n", 1, END),
    Case("an unreadable last word, then the end", b"2 1 -", COUNT + throw(1, 2, 2) + b"\n", 1, END,
         rest=b""),
    Case("an unreadable word runs to the end", b"2 1 " + b"x" * 70, COUNT + throw(1, 2, 2) + b"\n",
         1, END, rest=b""),
    Case("the rest of the input is left to the next reader", b"1 4 resto\n",
         COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b" resto\n"),
    Case("the last answer ends where a read ends, the rest is left", b" " * (READ - 3) + b"1 4 resto",
         COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b" resto"),
    Case("the last read gives one byte, and the file is left at its end",
         b" " * (READ - 2) + b"1 4", COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b""),
    Case("a CR LF before the last answer in a later read, the rest is left",
         b" " * (READ + 100) + b"1\r\n4 resto", COUNT + throw(1) + report(0, 0, 0, 0, 1, 0),
         rest=b" resto"),
    # On Windows the re-read of that read's first two bytes gives one.
    Case("a CR LF that starts a later read, then the last answer, the rest is left",
         b" " * (READ - 1) + b"1\r\n4 resto", COUNT + throw(1) + report(0, 0, 0, 0, 1, 0),
         rest=b" resto"),
    # The last answer ends one byte before a read's end, and CR LF follows:
    # on Windows that read keeps the CR back, and the next one gives the
    # CR LF as its first byte.
    *[Case(f"a CR LF across byte {edge}{what}, after the last answer, is left whole",
           start + b"1 " + b" " * (edge - len(start) - 4) + b"3\r\n 4 2 5" + after,
           COUNT + throw(1) + report(0, 0, 0, 1, 0, 0), rest=b"\r\n 4 2 5" + after)
      for edge in (READ, 2 * READ)
      for what, start, after in (("", b"", b""), (" after a byte order mark", MARK, b""),
                                 (", a 0x1A later", b"", b"\x1a REST"))],
    Case("the rest is left even from far into the input", b" " * (READ + 10000) + b"1 4 x" + b"y" * 9000,
         COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b" x" + b"y" * 9000),
    Case("standard input is a directory", DIRECTORY, COUNT + b"\n", 1,
         READ_ERROR + IS_A_DIRECTORY, posix_only="a directory is no Windows standard input",
         native_only="WASI gives a directory no right to be read: EBADF, not EISDIR"),
    Case("standard input is open for writing only", WRITE_ONLY, COUNT + b"\n", 1,
         READ_ERROR + NOT_FOR_READING),
    Case("standard input is an empty pipe in non-blocking mode", NOT_BLOCKING, COUNT + b"\n", 1,
         READ_ERROR + NOT_READY, posix_only="no O_NONBLOCK through wine"),
    Case("standard input is an epoll descriptor", EPOLL, COUNT + b"\n", 1,
         READ_ERROR + INVALID_INPUT, posix_only="epoll is Linux's",
         native_only="Node cannot hand an epoll descriptor to a module"),
    Case("standard input is closed", CLOSED, COUNT + b"\n", 1, READ_ERROR + NOT_FOR_READING,
         posix_only="wine reads a closed standard input as an invalid parameter",
         native_only="Node opens a closed standard descriptor on /dev/null as it starts"),
    Case("standard output is full, input never ends", ZEROS, None, 1, WRITE_ERROR + NO_SPACE,
         sink=FULL),
    Case("standard output is closed", fixture("tipica.in"), None, 1, WRITE_ERROR + NOT_FOR_WRITING,
         sink=CLOSED,
         native_only="Node opens a closed standard descriptor on /dev/null as it starts"),
    Case("standard output's reader is gone, SIGPIPE ignored", fixture("tipica.in"), None, 1,
         WRITE_ERROR + PIPE_CLOSED, sink=READER_GONE, posix_only="no SIGPIPE on Windows"),
    Case("standard output is past the size limit, SIGXFSZ ignored", fixture("tipica.in"), None,
         1, WRITE_ERROR + TOO_LARGE, sink=SIZE_LIMIT, posix_only="no ulimit on Windows"),
    # The result prompt waits in the buffer with the report, as no read comes
    # between them: the failure shows after both answers were used.
    Case("a write that fails after the count prompt leaves the file after both answers",
         b"1 4 resto", None, 1, WRITE_ERROR + TOO_LARGE, sink=PAST_THE_COUNT, rest=b" resto",
         posix_only="no ulimit on Windows"),
    Case("a write that fails at once leaves the file where it was", b"1 4 resto", None, 1,
         WRITE_ERROR + TOO_LARGE, sink=SIZE_LIMIT, rest=b"1 4 resto",
         posix_only="no ulimit on Windows"),
    # The 1,050 bytes take the count prompt and the first of the buffers
    # that the refused counts fill. The next buffer's write fails, and the
    # run stops before another answer is read: the file is left after the
    # 59th count, read before that write.
    Case("a write that fails at a full buffer stops the run at once", REFUSALS, None, 1,
         WRITE_ERROR + TOO_LARGE, sink=MID_RUN, rest=MID_RUN_REST,
         posix_only="no ulimit on Windows"),
    Case("a byte order mark, then the typical session", MARK + fixture("tipica.in"),
         fixture("tipica.out")),
    Case("a byte order mark, then the typical session with CR LF",
         MARK + fixture("tipica.in").replace(b"\n", b"\r\n"), fixture("tipica.out")),
    *[Case(f"a byte order mark, then a count of 4 with {name}", MARK + b"4" + end + b"1" + end
           + b"2" + end + b"3" + end + b"4" + end, COUNT + throw(1, 2, 3, 4)
           + report(0, 1, 1, 1, 1, 0)) for name, end in (("LF", b"\n"), ("CR LF", b"\r\n"))],
    Case("a byte order mark alone", MARK, COUNT + b"\n", 1, END),
    Case("a byte order mark, then white space", MARK + b" \r\n", COUNT + b"\n", 1, END),
    Case("a byte order mark inside the input is a word", b"1 " + MARK + b"4 4",
         COUNT + throw(1, 1) + report(0, 0, 0, 0, 1, 0)),
    Case("a second byte order mark is a word", MARK + MARK + b" 1 4",
         COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0)),
    *[Case(f"part of a byte order mark, {part!r}, is a word", part + b" 1 4",
           COUNT * 2 + throw(1) + report(0, 0, 0, 0, 1, 0))
      for part in (MARK[:1], MARK[:2], MARK[:2] + b"x")],
    Case("after a byte order mark the rest is left to the next reader", MARK + b"1 4 resto",
         COUNT + throw(1) + report(0, 0, 0, 0, 1, 0), rest=b" resto"),
    Case("a byte order mark through a pipe", MARK + b"1 4", COUNT + throw(1)
         + report(0, 0, 0, 0, 1, 0), pipe=True),
    *[Case(f"PowerShell's UTF-16 {name} answers", data,
           COUNT + throw(1, 2, 2, 3, 4) + report(1, 0, 0, 2, 0, 1), rest=data[-4:])
      for name, data in (("LE", POWERSHELL), ("BE", POWERSHELL_BE))],
    Case("PowerShell's UTF-16 answers through a pipe", POWERSHELL,
         COUNT + throw(1, 2, 2, 3, 4) + report(1, 0, 0, 2, 0, 1), pipe=True),
    Case("UTF-16 across a read, a unit from 256 on a word, the rest left at a unit",
         b"\xff\xfe" + (" " * (READ // 2) + "2 ").encode("utf-16-le") + b"\x34\x01"
         + " 1 3 resto".encode("utf-16-le"),
         COUNT + throw(1, 1, 2) + report(0, 1, 0, 1, 0, 0), rest=" resto".encode("utf-16-le")),
    # On Windows, text mode would end the input at the 0x1A byte, and take
    # the 0D 0A across two units for a line end.
    Case("UTF-16 units with a 0x1A byte and a CR byte before an LF one are words",
         b"\xff\xfe" + "2 \x1a 1 ".encode("utf-16-le") + b"\x31\x0d"
         + "\n3 resto".encode("utf-16-le"),
         COUNT + throw(1, 1, 2, 2) + report(0, 1, 0, 1, 0, 0), rest=" resto".encode("utf-16-le")),
    Case("UTF-16 with an odd last byte, a word", b"\xff\xfe" + "1 ".encode("utf-16-le") + b"4",
         COUNT + throw(1, 1) + b"\n", 1, END),
], key=lambda case: case.name)


def ends_at_0x1a(where, offset, tail):
    """On Windows a 0x1A ends the input, in whatever read it comes: here at
    `offset`, after a count of 2 and one result, with a 4 and a 3 that must
    never be read well after it."""
    data = b" " * (offset - 4) + b"2 1 \x1a 5" + b" " * tail + b"4 3\n"
    stopped = COUNT + throw(1, 2) + b"\n"
    return [Case(f"0x1A in the {where} block of a file ends the input", data, stopped, 1, END,
                 rest=data[offset:]),
            Case(f"0x1A in the {where} block of a pipe ends the input", data, stopped, 1, END,
                 pipe=True)]


WINDOWS_CASES = table("WINDOWS_CASES", [
    *ends_at_0x1a("first", 10, READ + 904),
    *ends_at_0x1a("middle", READ + 904, READ + 904),
    *ends_at_0x1a("last", 2 * READ + 904, 100),
    Case("0x1A straight after the last answer is left to the next reader", b"1 3\x1aREST",
         COUNT + throw(1) + report(0, 0, 0, 1, 0, 0), rest=b"\x1aREST"),
    Case("0x1A straight after the last answer, from a pipe", b"1 3\x1aREST",
         COUNT + throw(1) + report(0, 0, 0, 1, 0, 0), pipe=True),
    Case("0x1A as the first byte is left to the next reader", b"\x1a1 4 REST", COUNT + b"\n",
         1, END, rest=b"\x1a1 4 REST"),
    Case("a run that starts on the 0x1A an earlier run stopped at leaves it there",
         b"1 4\x1a REST", COUNT + b"\n", 1, END, rest=b"\x1a REST", start=3),
], key=lambda case: case.name)


def on_windows(case):
    """The row as Windows writes it: CR LF at every line end."""
    def crlf(b):
        return None if b is None else b.replace(b"\n", b"\r\n")
    return case._replace(stdout=crlf(case.stdout), stderr=crlf(case.stderr))


def run(program, case, tmp):
    closed = []
    keep = []  # descriptors the child must not see end, closed afterwards
    limit = None
    if case.stdin == DIRECTORY:
        stdin = os.open("/", os.O_RDONLY)
    elif case.stdin == ZEROS:
        stdin = os.open(ZEROS, os.O_RDONLY)
    elif case.stdin == WRITE_ONLY:
        stdin = os.open(Path(tmp) / "stdin", os.O_WRONLY | os.O_CREAT)
    elif case.stdin == NOT_BLOCKING:
        stdin, writer = os.pipe()
        os.set_blocking(stdin, False)
        keep.append(writer)  # so that the pipe is empty, not ended
    elif case.stdin == EPOLL:
        with select.epoll() as poller:
            stdin = os.dup(poller.fileno())
    elif case.stdin == CLOSED:
        stdin, closed = subprocess.DEVNULL, closed + [0]
    elif case.pipe:
        stdin = None  # subprocess.run makes the pipe for its input
    else:
        path = Path(tmp) / "stdin"
        path.write_bytes(case.stdin)
        stdin = os.open(path, os.O_RDONLY)
        os.lseek(stdin, case.start, os.SEEK_SET)
    if case.sink == FULL:
        stdout = os.open(FULL, os.O_WRONLY)
    elif case.sink == CLOSED:
        stdout, closed = subprocess.DEVNULL, closed + [1]
    elif case.sink == READER_GONE:
        reader, stdout = os.pipe()
        os.close(reader)
        limit = signal.SIGPIPE
    elif case.sink in FILE_SIZE_LIMITS:
        stdout = os.open(Path(tmp) / "stdout", os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        limit = signal.SIGXFSZ
    else:
        stdout = subprocess.PIPE

    def close_fds():
        for fd in closed:
            os.close(fd)
        if limit is not None:
            signal.signal(limit, signal.SIG_IGN)
        if limit == signal.SIGXFSZ:
            resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMITS[case.sink],
                                                       resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    try:
        result = subprocess.run([*program, *case.args], stdin=stdin, stdout=stdout,
                                stderr=subprocess.PIPE, timeout=TIMEOUT, preexec_fn=close_fds,
                                input=case.stdin if case.pipe else None)
        if case.rest is not None and not case.pipe:
            # Where the file was left, and so what the next reader gets: a
            # position past the end would read as nothing too.
            result.left_at = os.lseek(stdin, 0, os.SEEK_CUR)
            with os.fdopen(os.dup(stdin), "rb") as rest:
                result.rest = rest.read()
        return result
    finally:
        for fd in (stdin, stdout):
            if isinstance(fd, int) and fd >= 0:  # (subprocess.PIPE is -1)
                os.close(fd)
        for fd in keep:
            os.close(fd)


def first_difference(expected, got):
    at = next((k for k, (a, b) in enumerate(zip(expected, got)) if a != b),
              min(len(expected), len(got)))
    return (f"first difference at byte {at}:\n"
            f"  expected {expected[max(0, at - 20):at + 40]!r}\n"
            f"  got      {got[max(0, at - 20):at + 40]!r}")


def check(program, case, tmp, aborts):
    try:
        result = run(program, case, tmp)
        # Under an emulator a run that wrote nothing at all, where the
        # program always writes something, never started the program (seen
        # once in thousands of runs under wine): it is made again.
        for _ in range(2):
            if not (aborts.emulated and not result.stdout and not result.stderr
                    and (case.stdout or case.stderr)):
                break
            result = run(program, case, tmp)
        while aborts.again(result.returncode, result.stderr):
            result = run(program, case, tmp)
    except subprocess.TimeoutExpired:
        return [HANG]
    problems = []
    if aborts.why(result.returncode, result.stderr):
        problems.append(aborts.why(result.returncode, result.stderr))
    if case.stdout is not None and result.stdout != case.stdout:
        problems.append("standard output, " + first_difference(case.stdout, result.stdout))
    if result.stderr != case.stderr:
        problems.append("standard error, " + first_difference(case.stderr, result.stderr))
    if case.rest is not None and result.rest != case.rest:
        problems.append("the input left to the next reader, "
                        + first_difference(case.rest, result.rest))
    if case.rest is not None and not case.pipe \
            and result.left_at != len(case.stdin) - len(case.rest):
        problems.append(f"the input left at byte {result.left_at}, expected "
                        f"{len(case.stdin) - len(case.rest)}")
    if result.returncode != case.status:
        problems.append(f"exit status {result.returncode}, expected {case.status}")
    return problems


SKIPPED = 77  # the status that ctest's SKIP_RETURN_CODE reports as skipped


def why_skipped(case, args):
    """Why the platform skips the row, or "" where it runs it."""
    return (case.native_only if args.wasi else "") or (case.posix_only if args.windows else "")


def main():
    parser = argparse.ArgumentParser(parents=[SIZES])
    platform = parser.add_mutually_exclusive_group()
    platform.add_argument("--windows", action="store_true")
    platform.add_argument("--wasi", action="store_true")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--case")
    parser.add_argument("--skipped", action="store_true")
    parser.add_argument("program", nargs="?")
    args = parser.parse_args()
    cases = CASES + (WINDOWS_CASES if args.windows else [])
    if args.skipped:
        for case in cases:
            if why_skipped(case, args):
                print(f"{case.name}\t{why_skipped(case, args)}")
        return 0
    if not args.program:
        parser.error("the program to test is missing")
    if args.case is not None:
        cases = [case for case in cases if case.name == args.case]
        if not cases:
            print(f"FAIL no row is named {args.case!r}")
            return 1
        if why_skipped(cases[0], args):
            print(f"skip {args.case}: {why_skipped(cases[0], args)}")
            return SKIPPED
    program = [*args.emulator.split(), args.program]
    if args.emulator:
        # The emulator's first run may set itself up (wine: a new prefix,
        # half a minute or more), which no row's time limit allows for.
        subprocess.run(program, input=b"", capture_output=True, timeout=WARM_UP)
    failed = 0
    skipped = 0
    hung = 0
    aborts = LoaderAborts(args.emulator)
    with tempfile.TemporaryDirectory() as tmp:
        for n, case in enumerate(cases):
            if hung == HUNG:
                print(f"FAIL {HUNG} rows hung: the {len(cases) - n} after them are not run")
                return 1
            if why_skipped(case, args):
                # (ctest reports the row as a skipped test of its own.)
                print(f"skip {case.name}: {why_skipped(case, args)}")
                skipped += 1
                continue
            if args.windows:
                case = on_windows(case)
            problems = check(program, case, tmp, aborts)
            hung += problems == [HANG]
            print(("FAIL " if problems else "ok   ") + case.name)
            for p in problems:
                print("     " + p.replace("\n", "\n     "))
            failed += bool(problems)
    ran = len(cases) - skipped
    print(f"{ran - failed} of {ran} cases pass" + (f", {skipped} skipped" if skipped else "")
          + aborts.summary())
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
