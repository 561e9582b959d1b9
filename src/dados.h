// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <streambuf>

// Runs the whole dialogue and report on the given streams and returns the
// exit status: 0 once the report is written and flushed, 1 otherwise. It works
// on the streams' buffers, so their flags, locale and exception masks play no
// part.
int dados(std::istream& in, std::ostream& out, std::ostream& err);

// Reads numbers from a stream buffer by the program's own syntax: white space
// is space, \t, \n, \v, \f and \r; then an optional + or -; then digits in the
// base the first one chooses (1 to 9 decimal, 0 octal, 0x or 0X hexadecimal).
// The first byte that does not belong to the number stays unread. Once the
// input has ended or failed, the buffer is never asked again: on a terminal
// that would wait for another end-of-file key.
class Leitor {
public:
    enum class Estado { numero, invalido, fim, erro };

    explicit Leitor(std::streambuf& buf) : buf_(buf) {}

    // Skips white space and reads one number into x. invalido: no digit, or a
    // value outside int; x is then left alone.
    Estado numero(int& x);

    // Drops the rest of the current word, up to the next white space.
    void descartar();

private:
    using traits = std::streambuf::traits_type;

    int atual() { return notar(buf_.sgetc()); }
    int proximo() { return notar(buf_.snextc()); }
    int notar(int c);  // c, noting where the input stops
    void parar();

    std::streambuf& buf_;
    Estado parada_ = Estado::numero;
};
