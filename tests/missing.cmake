# SPDX-License-Identifier: MIT
# Run by ctest in place of the tests that could not be built.
message(FATAL_ERROR "the tests need ${MISSING}: install them, then configure again")
