#pragma once

#include <iosfwd>

// Runs the whole dialogue and report on the given streams and returns the
// exit status: 0 once the report is written and flushed, 1 otherwise.
int dados(std::istream& in, std::ostream& out, std::ostream& err);
