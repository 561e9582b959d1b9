# SPDX-License-Identifier: MIT
"""What the drivers share about a program run under an emulator.

Wine's own loader can abort after the program has done its work: the
right bytes written, then "Inconsistency detected by ld.so: dl-fini.c: 87:
_dl_fini: Assertion ... failed!" on standard error and status 127, a status
the program never gives (seen once under wine, in a differential run). That
run is the emulator's failure, not the program's: a driver makes it again
and counts it. Twice in one suite is no chance any more, and fails it.
"""

LOADER_ABORT = b"Inconsistency detected by ld.so"
LOADER_STATUS = 127


class LoaderAborts:
    """The loader's aborts in one suite (one run of a driver)."""

    def __init__(self, emulated):
        self.emulated = bool(emulated)
        self.count = 0

    def seen(self, status, stderr):
        """Whether a run that ended with this status and standard error was
        aborted by the emulator's loader."""
        return self.emulated and status == LOADER_STATUS and LOADER_ABORT in (stderr or b"")

    def again(self, status, stderr):
        """Whether the run is to be made again: the suite's first abort.
        Every abort is counted: a later one, that of a run made again
        among them, is left to fail where it is."""
        if not self.seen(status, stderr):
            return False
        self.count += 1
        return self.count == 1

    def why(self, status, stderr):
        """What to add to a failure where a later abort caused it."""
        if self.seen(status, stderr) and self.count > 1:
            return (f"wine's own loader aborted the run (status {LOADER_STATUS}, "
                    f"{LOADER_ABORT.decode()}), the suite's abort number {self.count}: "
                    "once is made again, twice fails")
        return ""

    def summary(self):
        """The end of a suite's last line."""
        if not self.count:
            return ""
        return (f"; {self.count} run{'s' if self.count > 1 else ''} aborted by wine's own "
                "loader" + (", made again" if self.count == 1 else ", which fails the suite"))
