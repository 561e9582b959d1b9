// SPDX-License-Identifier: MIT
#pragma once

#include "es.h"

// Whether the locale's character set is UTF-8, read as POSIX has it: the
// first of LC_ALL, LC_CTYPE and LANG that is set and not empty (each given
// here, or nullptr where it is not set) names the locale, and its codeset
// is what follows the "." up to any "@", or the whole name where there is
// no "." (as macOS sets LC_CTYPE=UTF-8).
bool locale_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// The standard descriptors. Where utf8_saida (standard output) or
// utf8_erro (standard error) is set, each byte from 0x80 to 0xFF written
// there goes as the two UTF-8 bytes of the same code point, so that a UTF-8
// terminal shows the ISO 8859-1 text's letters.
Es es_posix(bool utf8_saida, bool utf8_erro);
