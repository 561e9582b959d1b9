// SPDX-License-Identifier: MIT
// The white-space steps of the reader: which of 16 bytes is the first that
// is not white space, and whether a block of them is all white or has none.
// Space, \t, \n, \v, \f and \r are white.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The vector types of GCC and Clang (the compilers this program is built
// with, on any processor): a few instructions for 16 bytes, and the same on
// either byte order.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// b gets 0xFF in each lane of the 16 bytes at s that is white space, 0 in
// the others. Given back through a reference: a vector returned by value
// would change the ABI where the processor's vectors are optional (i386).
inline void brancos16(const char* s, Bytes16& b)
{
    Bytes16 v;
    memcpy(&v, s, sizeof v);
    b = (v == ' ') | (v - 9 <= 4);  // space, or \t \n \v \f \r
}

// The place, 0 to 15, of the first of the 16 bytes at s that is not white
// space; 16 where all are.
inline size_t primeiro_nao_branco(const char* s)
{
    Bytes16 b;
    brancos16(s, b);
    const Bytes16 nao = ~b;
    uint64_t metade[2];
    memcpy(metade, &nao, sizeof metade);
    // The first byte of each half in memory is its lowest on a
    // little-endian processor and its highest on a big-endian one.
    for (size_t k = 0; k < 2; ++k) {
        if (metade[k] != 0) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            return 8 * k + static_cast<size_t>(__builtin_clzll(metade[k])) / 8;
#else
            return 8 * k + static_cast<size_t>(__builtin_ctzll(metade[k])) / 8;
#endif
        }
    }
    return 16;
}

// Whether the n bytes at s all are white space, or none is.
struct Brancos {
    bool todos;
    bool nenhum;
};
template <size_t n> Brancos brancos(const char* s)
{
    static_assert(n % 16 == 0, "whole vectors of 16 bytes");
    Bytes16 todos = ~Bytes16{};
    Bytes16 algum = Bytes16{};
    for (size_t k = 0; k < n; k += 16) {
        Bytes16 b;
        brancos16(s + k, b);
        todos &= b;
        algum |= b;
    }
    uint64_t t[2];
    uint64_t a[2];
    memcpy(t, &todos, sizeof t);
    memcpy(a, &algum, sizeof a);
    return {(t[0] & t[1]) == ~uint64_t{0}, (a[0] | a[1]) == 0};
}
