# SPDX-License-Identifier: MIT
"""A table of cases checks something only when it has rows, and a row
earns its place only once: every Python driver hands its tables here first."""


def table(name, rows, key=lambda row: row):
    """The rows, after requiring that there are some and that no two have
    the same key (the row itself, unless told); otherwise the driver stops."""
    if not rows:
        raise SystemExit(f"FAIL the table {name} has no rows")
    seen = {}
    for k, row in enumerate(rows):
        mark = repr(key(row))
        if mark in seen:
            raise SystemExit(f"FAIL the table {name} has row {k} twice (first as row "
                             f"{seen[mark]}): {row!r}")
        seen[mark] = k
    return rows
