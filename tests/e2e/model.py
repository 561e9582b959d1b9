# SPDX-License-Identifier: MIT
"""What dados must write for a given input, told from the rules a user reads,
not from the program's code: a reference for the random differential that
shares nothing with the program.

The count is asked until it lies from 1 to 50, each result until it lies
from 0 to 6. A number is white space (space, \\t, \\n, \\v, \\f, \\r), an
optional sign, then digits in the base its first digit chooses: 1 to 9
decimal, 0 octal, 0x or 0X hexadecimal. Its first byte that is no digit
starts the next word. A word with no digit, or whose value does not fit a
32-bit int, is dropped up to and with the white space that ends it, and the
question is asked again. A UTF-8 byte order mark (EF BB BF) as the input's
first three bytes is skipped; anywhere else its bytes are a word. The report has a line for each value from 0 to 5,
and one for 6 when a 6 came out. Where the input ends first, the prompt line
is ended and the run stops with a message and status 1."""
import re

from texts import COUNT, END, report, throw

WHITE = b" \t\n\v\f\r"
MARK = b"\xef\xbb\xbf"


class Input:
    def __init__(self, data):
        self.data = data
        self.at = len(MARK) if data.startswith(MARK) else 0

    def number(self):
        """The next number, None for a dropped word, or END at the end."""
        while self.at < len(self.data) and self.data[self.at] in WHITE:
            self.at += 1
        if self.at == len(self.data):
            return END
        sign, prefix = re.match(rb"([+-]?)(0[xX]|0)?", self.data[self.at:]).groups()
        self.at += len(sign) + len(prefix or b"")
        base, digits = 10, b"0123456789"
        if prefix == b"0":
            base, digits = 8, b"01234567"
        elif prefix:
            base, digits = 16, b"0123456789abcdefABCDEF"
        start = self.at
        while self.at < len(self.data) and self.data[self.at] in digits:
            self.at += 1
        text = self.data[start:self.at]
        if not text and prefix != b"0":
            return self.drop()
        value = int(text or b"0", base) * (-1 if sign == b"-" else 1)
        if not -2**31 <= value < 2**31:
            return self.drop()
        return value

    def drop(self):
        while self.at < len(self.data) and self.data[self.at] not in WHITE:
            self.at += 1
        self.at = min(self.at + 1, len(self.data))  # the white space that ends it
        return None


def ask(prompt, low, high, reader, out):
    while True:
        out.append(prompt)
        x = reader.number()
        if x is END or (x is not None and low <= x <= high):
            return x


def run(data):
    """(standard output, standard error, exit status) for the input data."""
    reader = Input(data)
    out = []
    n = ask(COUNT, 1, 50, reader, out)
    results = []
    while n is not END and len(results) < n:
        x = ask(throw(len(results) + 1), 0, 6, reader, out)
        if x is END:
            n = END
        else:
            results.append(x)
    if n is END:
        return b"".join(out) + b"\n", END, 1
    counts = [results.count(v) for v in range(7)]
    return b"".join(out) + report(*(counts if counts[6] else counts[:6])), b"", 0
