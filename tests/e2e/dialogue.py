#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Talks to dados as a person at a terminal would. Over pipes, each answer is
written only once its prompt has arrived: a prompt left in the program's
buffer never arrives, and the bounded wait for it fails the test; the run
ends after its report while its input is still open. On a terminal, the
end-of-file key after a half-typed word must end the run at once; a program
that reads again waits for a third key press.

On Windows (--windows, the program run through --emulator, which is wine)
the pipes are the same, with the report's line ends CR LF, and a terminal is
a console of wine's own: the program must find it, write its letters to it
as text and ask for Enter before its window would close.

usage: dialogue.py [--emulator COMMAND] [--wasi | --windows] PATH_TO_DADOS
"""
import argparse
import contextlib
import fcntl
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import tty

WAIT = 10  # seconds for any one piece of output

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from emulator import LoaderAborts  # noqa: E402
from table import table  # noqa: E402
from texts import (CLOSE_WINDOW, COUNT, END, NOT_FOR_READING, READ_ERROR, report,  # noqa: E402
                   throw)

REPORT = report(1, 0, 0, 2, 0, 1)

# main() sets it for the emulator, if any; a case whose run the emulator's
# loader aborted returns AGAIN, once in the suite, and is made again.
ABORTS = LoaderAborts(False)
AGAIN = "again"

# (what the program must have written, what the user then types)
STEPS = table("STEPS", [
    (COUNT, b"0\n"),
    (COUNT, b"4\n"),
    (throw(1), b"3\n"),
    (throw(2), b"7\n"),
    (throw(2), b"3\n"),
    (throw(3), b"5\n"),
    (throw(4), b"0\n"),
])


@contextlib.contextmanager
def stopped(proc, master=None):
    """Runs the block, then closes the terminal's master where there is
    one, and kills the program if it still runs, as a failed or hung step
    leaves it."""
    try:
        yield
    finally:
        if master is not None:
            os.close(master)
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def read_exactly(fd, expected):
    """Reads until `expected` has arrived; returns an error text or None."""
    got = b""
    deadline = time.monotonic() + WAIT
    while len(got) < len(expected):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return f"waited {WAIT} s for {expected!r}, got only {got!r}"
        chunk = os.read(fd, len(expected) - len(got))
        if not chunk:
            return f"output ended after {got!r}, expected {expected!r}"
        got += chunk
    if got != expected:
        return f"expected {expected!r}, got {got!r}"
    return None


def answers_over_pipes(program, windows):
    proc = subprocess.Popen(program, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    out = proc.stdout.fileno()
    with stopped(proc):
        for prompt, answer in STEPS:
            problem = read_exactly(out, prompt)
            if problem:
                print(f"FAIL before answering {answer!r}: {problem}")
                return 1
            proc.stdin.write(answer)
            proc.stdin.flush()
        problem = read_exactly(out, REPORT.replace(b"\n", b"\r\n") if windows else REPORT)
        if problem:
            print(f"FAIL in the report: {problem}")
            return 1
        # The input stays open: the program has all it needs, and must not
        # wait for the input's end.
        try:
            status = proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            print(f"FAIL still running {WAIT} s after its report, its input open")
            return 1
        proc.stdin.close()
        rest = proc.stdout.read()
        errors = proc.stderr.read()
        if rest or status != 0 or errors:
            if not rest and ABORTS.again(status, errors):
                return AGAIN
            print(f"FAIL at the end: extra output {rest!r}, status {status}, stderr {errors!r}"
                  f" {ABORTS.why(status, errors)}")
            return 1
    print("ok   dialogue over pipes, one answer per prompt, the input open at the end")
    return 0


def end_of_file_key_on_a_terminal(program, typed):
    # The first key sends the half-typed line without a line end; the second
    # key press on the empty line is the end of input. After "-" the reader
    # meets the end itself; after "x" it meets it while dropping the word.
    master, slave = pty.openpty()
    proc = subprocess.Popen(program, stdin=slave, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    os.close(slave)
    with stopped(proc, master):
        os.write(master, typed + b"\x04\x04")
        try:
            out, errors = proc.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            print(f"FAIL still waiting {WAIT} s after {typed!r} and two end-of-file keys")
            return 1
    expected = COUNT + throw(1) + throw(2) + throw(2) + b"\n"
    if (out, proc.returncode, errors) != (expected, 1, END):
        print(f"FAIL at the terminal after {typed!r}: output {out!r}, status {proc.returncode}, "
              f"stderr {errors!r}")
        return 1
    print(f"ok   end-of-file key after a half-typed {typed!r} on a terminal")
    return 0


def lead_the_terminal():
    """In the child: a session of its own, led from the terminal on its
    standard input, whose Ctrl-C is SIGINT to it."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def ctrl_c_on_a_terminal(program):
    """Ctrl-C at a prompt, on the terminal the program's session is led
    from: SIGINT kills it at once, with no message, which a shell shows as
    status 130 (128 + SIGINT)."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(program, stdin=slave, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=lead_the_terminal)
    os.close(slave)
    with stopped(proc, master):
        problem = read_exactly(proc.stdout.fileno(), COUNT)
        if problem is None:
            os.write(master, b"\x03")
            try:
                proc.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                problem = f"still running {WAIT} s after Ctrl-C"
        errors = b"" if problem else proc.stderr.read()
    if problem or (proc.returncode, errors) != (-signal.SIGINT, b""):
        print(f"FAIL Ctrl-C on a terminal: {problem or ''} status {proc.returncode}, "
              f"stderr {errors!r}")
        return 1
    print("ok   Ctrl-C on a terminal: killed by SIGINT, no message")
    return 0


def enter_then_end_of_file_on_a_terminal(program, wasi):
    """Enter on an empty answer, then the end-of-file key: the terminal has
    echoed that line end on the screen the prompts are on, so the program
    writes none of its own before it stops (under WASI, which cannot tell
    that the terminal echoes, it does). The answers are typed ahead."""
    master, slave = pty.openpty()
    os.write(master, b"2 1\n\n\x04")
    # The kernel echoes typed bytes when it gets round to taking them in,
    # which on a busy machine can be after the program has written its
    # first prompt: the echo is awaited before the program starts.
    problem = read_exactly(master, b"2 1\r\n\r\n")
    if problem:
        os.close(slave)
        os.close(master)
        print(f"FAIL the terminal's echo of the typed-ahead answers: {problem}")
        return 1
    proc = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=subprocess.PIPE, env={})
    os.close(slave)
    shown, errors, status = until_closed(proc, master, proc.stderr)
    expected = COUNT + throw(1) + throw(2) + (b"\r\n" if wasi else b"")
    if (shown, errors, status) != (expected, END, 1):
        print(f"FAIL Enter, then the end-of-file key on a terminal: shown {shown!r}, "
              f"stderr {errors!r}, status {status}")
        return 1
    print("ok   Enter, then the end-of-file key on a terminal: no empty line")
    return 0


# (what the person types once each prompt is shown, what the terminal then
# shows, whether its echo ended the line after the last prompt). Ctrl-D
# itself echoes nothing.
TYPED = [
    ([(COUNT, b"ab\x04\x04")], COUNT + b"ab" + COUNT, False),
    ([(COUNT, b"3\x04\x04")], COUNT + b"3" + throw(1), False),
    ([(COUNT, b"3\n"), (throw(1), b"\x04")], COUNT + b"3\r\n" + throw(1), False),
    ([(COUNT, b"3\n"), (throw(1), b"\n\x04")], COUNT + b"3\r\n" + throw(1) + b"\r\n", True),
]


def typed_in(steps):
    return ", then ".join(repr(typed) for _, typed in steps)


def end_of_file_key_as_typed(program, wasi):
    """The line is left ended only where the terminal's echo ended it after
    the last prompt; elsewhere the program ends it before the message (under
    WASI, which cannot tell that the terminal echoes, always)."""
    failed = 0
    for steps, screen, echoed in TYPED:
        master, slave = pty.openpty()
        proc = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                env={})
        os.close(slave)
        shown = b""
        echo = b""
        for prompt, typed in steps:
            problem = read_exactly(master, echo + prompt)
            if problem:
                break
            shown += echo + prompt
            echo = typed.replace(b"\x04", b"").replace(b"\n", b"\r\n")
            os.write(master, typed)
        rest, errors, status = until_closed(proc, master, proc.stderr)
        rest = shown + rest
        expected = screen + (b"" if echoed and not wasi else b"\r\n")
        if problem or (rest, errors, status) != (expected, END, 1):
            print(f"FAIL the end-of-file key after {typed_in(steps)}: {problem or ''} shown "
                  f"{rest!r}, stderr {errors!r}, status {status}")
            failed = 1
        else:
            print(f"ok   the end-of-file key after {typed_in(steps)}")
    return failed


def utf8(latin1):
    return latin1.decode("latin-1").encode("utf-8")


SESSION = COUNT + throw(1) + report(0, 0, 0, 0, 1, 0)

# (the environment, what the terminal shows); the answers come from a pipe.
# A variable set empty counts as not set, in front of a UTF-8 one or behind.
LOCALES = table("LOCALES", [
    ({"LANG": "C.UTF-8"}, utf8(SESSION)),
    ({"LC_ALL": "C", "LANG": "C.UTF-8"}, SESSION),
    ({"LANG": "pt_BR.ISO-8859-1"}, SESSION),
    ({"LC_ALL": "", "LC_CTYPE": "UTF-8"}, utf8(SESSION)),
    ({"LC_CTYPE": "", "LANG": "C.UTF-8"}, utf8(SESSION)),
    ({"LC_ALL": "", "LANG": "C.UTF-8"}, utf8(SESSION)),
    ({"LC_CTYPE": "C.UTF-8", "LANG": ""}, utf8(SESSION)),
    ({"LC_ALL": "C.UTF-8", "LC_CTYPE": "", "LANG": ""}, utf8(SESSION)),
    ({"LC_CTYPE": "", "LANG": ""}, SESSION),
    ({}, SESSION),
], key=lambda row: (sorted(row[0].items()), row[1]))


def read_terminal(master):
    """All that the terminal got, until the program has closed it."""
    got = b""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline and select.select([master], [], [], WAIT)[0]:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # (EIO: every descriptor of the terminal is closed)
            break
        if not chunk:
            break
        got += chunk
    return got


def until_closed(proc, master, other):
    """What the terminal behind master got until the program closed it, what
    the pipe other got, and the status; a program that hangs is killed."""
    with stopped(proc, master):
        shown = read_terminal(master)
        rest = other.read()
        status = proc.wait(timeout=WAIT)
    return shown, rest, status


def on_a_terminal(program, env, stdin, terminal_is):
    """Runs the program with standard output or error (terminal_is 1 or 2)
    on a raw terminal, so that no line end is turned into CR LF; returns
    the terminal's bytes, the other stream's and the status."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    streams = {"stdout": slave, "stderr": subprocess.PIPE} if terminal_is == 1 else \
        {"stdout": subprocess.PIPE, "stderr": slave}
    proc = subprocess.Popen(program, stdin=stdin, env=env, **streams)
    os.close(slave)
    return until_closed(proc, master, proc.stderr if terminal_is == 1 else proc.stdout)


def letters_on_a_terminal(program):
    failed = 0
    for env, expected in LOCALES:
        r, w = os.pipe()
        os.write(w, b"1 4\n")
        os.close(w)
        shown, errors, status = on_a_terminal(program, env, r, 1)
        os.close(r)
        if (shown, errors, status) != (expected, b"", 0):
            print(f"FAIL on a terminal with {env}: shown {shown!r}, stderr {errors!r}, "
                  f"status {status}")
            failed = 1
        else:
            print(f"ok   on a terminal with {env}: {'UTF-8' if expected != SESSION else 'ISO 8859-1'}")
    # Each stream on its own: the pipe gets the bytes, the terminal UTF-8.
    # Standard input open for writing only: the same read error everywhere.
    with tempfile.TemporaryDirectory() as tmp:
        write_only = os.open(os.path.join(tmp, "in"), os.O_WRONLY | os.O_CREAT)
        shown, out, status = on_a_terminal(program, {"LANG": "C.UTF-8"}, write_only, 2)
        os.close(write_only)
    if (shown, out, status) != (utf8(READ_ERROR + NOT_FOR_READING), COUNT + b"\n", 1):
        print(f"FAIL with only standard error on a terminal: shown {shown!r}, stdout {out!r}, "
              f"status {status}")
        failed = 1
    else:
        print("ok   a message on a UTF-8 terminal, the prompts to a pipe in ISO 8859-1")
    return failed


def read_until(fd, wanted):
    """What the terminal behind fd showed, up to and with `wanted`; None
    where it did not show it within WAIT seconds or closed first."""
    got = b""
    deadline = time.monotonic() + WAIT
    while wanted not in got:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # (EIO: the terminal is closed)
            return None
        if not chunk:
            return None
        got += chunk
    return got


def ends_after_enter(master, proc):
    """Presses Enter until the program ends, for at most WAIT seconds. The
    program first forgets what was typed ahead, and nothing shows when it
    has: an Enter that came before is forgotten, and the next one counts."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        os.write(master, b"\r")
        try:
            proc.wait(timeout=1)
            return True
        except subprocess.TimeoutExpired:
            pass
    return False


def console_of_wine(program):
    """Started on a terminal, a program under wine gets a console of wine's
    own, which shows the terminal its text in the terminal's UTF-8, and
    which this run alone uses: the program must find the console behind its
    descriptors, write the letters to it as text, and before it ends, ask
    for Enter and wait for it. Only the bytes of the words are looked for:
    the console adds its own terminal sequences around them."""
    master, slave = pty.openpty()
    # Raw from the start: the console makes the terminal raw itself, but
    # maybe only after its first prompt, and a line end typed before that
    # would reach it as the kernel's LF, which it does not take for Enter.
    tty.setraw(slave)
    proc = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                            env={**os.environ, "LANG": "C.UTF-8"})
    os.close(slave)
    with stopped(proc, master):
        failure = None
        if read_until(master, utf8(COUNT[:-1])) is None:
            failure = f"no {utf8(COUNT[:-1])!r} on the console"
        else:
            os.write(master, b"1 4\r")
            if read_until(master, utf8(CLOSE_WINDOW[:-1])) is None:
                failure = "no request for Enter on the console after the report"
            elif not ends_after_enter(master, proc):
                failure = f"still running {WAIT} s after Enter"
            else:
                errors = proc.stderr.read()
                if ABORTS.again(proc.returncode, errors):
                    return AGAIN
                if (proc.returncode, errors) != (0, b""):
                    failure = (f"status {proc.returncode}, stderr {errors!r} after Enter "
                               f"{ABORTS.why(proc.returncode, errors)}")
    if failure:
        print(f"FAIL on wine's console: {failure}")
        return 1
    print("ok   on wine's console: the letters as text, Enter asked for before the end")
    return 0


# Windows' STATUS_CONTROL_C_EXIT, of which wine hands the host its low byte.
CONTROL_C_EXIT = 0xC000013A


def ctrl_c_on_wine_console(program):
    """Ctrl+C at a prompt on the console ends the run at once, with no
    message, and the status Windows gives a console program ended so. The
    terminal is wine's, and leads the program's session: its Ctrl-C is
    SIGINT to wine, which makes it the console's Ctrl+C."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                            env={**os.environ, "LANG": "C.UTF-8"}, preexec_fn=lead_the_terminal)
    os.close(slave)
    with stopped(proc, master):
        problem = None
        if read_until(master, utf8(COUNT[:-1])) is None:
            problem = f"no {utf8(COUNT[:-1])!r} on the console"
        else:
            os.write(master, b"\x03")
            try:
                proc.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                problem = f"still running {WAIT} s after Ctrl+C"
        errors = b"" if problem else proc.stderr.read()
    if problem or (proc.returncode, errors) != (CONTROL_C_EXIT & 0xFF, b""):
        print(f"FAIL Ctrl+C on wine's console: {problem or ''} status {proc.returncode}, "
              f"stderr {errors!r}, expected {CONTROL_C_EXIT & 0xFF} (0xC000013A's low byte)")
        return 1
    print("ok   Ctrl+C on wine's console: STATUS_CONTROL_C_EXIT, no message")
    return 0


# (what is typed on wine's console once each prompt shows, the last prompt)
# Ctrl-Z and Enter end a console's input; the console echoes the Enter.
CONSOLE_ENDS = [
    ([(COUNT, b"\x1a\r")], COUNT),
    ([(COUNT, b"2\r"), (throw(1), b"\x1a\r")], throw(1)),
    ([(COUNT, b"2\x1a\r")], throw(1)),
    ([(COUNT, b"2 \x1a\r")], throw(1)),  # the question is written before the end is read
    ([(COUNT, b"abc\x1a\r")], COUNT),
]


def end_of_input_on_wine_console(program):
    """After the last prompt comes one line end before the next line, the
    request for Enter: the console's echo of Enter, where Ctrl-Z and Enter
    came right after that prompt, or else the program's own. Only line ends
    are counted: the console redraws the text between them its own way."""
    failed = 0
    for steps, last in CONSOLE_ENDS:
        if attempt(one_end_on_wine_console, program, steps, last):
            failed = 1
    return failed


def one_end_on_wine_console(program, steps, last):
    master, slave = pty.openpty()
    tty.setraw(slave)
    proc = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                            env={**os.environ, "LANG": "C.UTF-8"})
    os.close(slave)
    shown, problem = b"", None
    with stopped(proc, master):
        for prompt, typed in steps:
            got = read_until(master, utf8(prompt[:-1]))
            if got is None:
                problem = f"no {utf8(prompt[:-1])!r} on the console"
                break
            shown += got
            os.write(master, typed)
        got = None if problem else read_until(master, utf8(CLOSE_WINDOW[:-1]))
        if got is None:
            problem = problem or "no request for Enter after the message"
        elif not ends_after_enter(master, proc):
            problem = f"still running {WAIT} s after Enter"
        shown += got or b""
    tail = shown[shown.rfind(utf8(last[:-1])):shown.rfind(utf8(CLOSE_WINDOW[:-1]))]
    errors = proc.stderr.read()
    message = END.replace(b"\n", b"\r\n")  # standard error is a pipe, in text mode
    if not problem and ABORTS.again(proc.returncode, errors):
        return AGAIN
    if problem or tail.count(b"\n") != 1 or (proc.returncode, errors) != (1, message):
        print(f"FAIL on wine's console after typing {typed_in(steps)}: {problem or ''} "
              f"after the last prompt {tail!r}, status {proc.returncode}, stderr {errors!r} "
              f"{ABORTS.why(proc.returncode, errors)}")
        return 1
    print(f"ok   on wine's console after typing {typed_in(steps)}: one line end")
    return 0


def attempt(case, *args):
    """Runs a case, and once more where the emulator's loader aborted it."""
    result = case(*args)
    if result == AGAIN:
        print(f"again {case.__name__}: wine's own loader aborted its run")
        result = case(*args)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="")
    platform = parser.add_mutually_exclusive_group()
    platform.add_argument("--wasi", action="store_true")
    platform.add_argument("--windows", action="store_true")
    parser.add_argument("program")
    args = parser.parse_args()
    program = [*args.emulator.split(), args.program]
    global ABORTS
    ABORTS = LoaderAborts(args.emulator)
    if args.windows:
        status = max(attempt(answers_over_pipes, program, True),
                     attempt(console_of_wine, program), end_of_input_on_wine_console(program),
                     ctrl_c_on_wine_console(program))
    else:
        status = max(attempt(answers_over_pipes, program, False),
                     end_of_file_key_on_a_terminal(program, b"2 1 -"),
                     end_of_file_key_on_a_terminal(program, b"2 1 x"),
                     enter_then_end_of_file_on_a_terminal(program, args.wasi),
                     end_of_file_key_as_typed(program, args.wasi),
                     letters_on_a_terminal(program),
                     ctrl_c_on_a_terminal(program))
    print(f"{'FAIL' if status else 'ok'}   the dialogue{ABORTS.summary()}")
    return status


if __name__ == "__main__":
    sys.exit(main())
