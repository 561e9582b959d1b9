# SPDX-License-Identifier: MIT
# Run by ctest in place of the tests that could not be built, or could not
# be set up: what is missing fails the run, what is optional skips a test.
if(MISSING)
  message(FATAL_ERROR "the tests need ${MISSING}: install them, then configure again")
endif()
message("dados: skipped: the test ${OPTIONAL}: install it, then configure again")
