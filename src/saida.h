// SPDX-License-Identifier: MIT
#pragma once

#include <stddef.h>
#include <string.h>

#include "es/es.h"

// The most bytes that a piece of type T, a string or a number, can be.
template <typename T> struct Tamanho;
template <size_t N> struct Tamanho<char[N]> {
    static constexpr size_t maximo = N - 1;
};
template <> struct Tamanho<int> {
    static constexpr size_t maximo = 10;  // the digits of any unsigned
};

// Gathers what is written to one descriptor and hands it on in as few
// writes as the dialogue allows: when the reader must wait for input, when
// the next piece does not fit, and as the run ends. After the first failure
// nothing more is written.
class Saida {
public:
    // A pipe takes a write of this size whole, and a run that reads its
    // answers from a file makes few writes. Larger, the buffer would reach
    // into stack pages that a short run never touches otherwise (the
    // figures are in docs/performance.md).
    static constexpr size_t capacidade = DADOS_SAIDA;  // from the build

    // The buffer is read only up to usado_, as far as it was written.
    // cppcheck-suppress uninitMemberVar
    Saida(Es& es, int canal) : es_(es), canal_(canal) {}

    // The pieces are written inline, so that one of known length is copied
    // in place rather than by a call of the C library's memcpy. A piece
    // larger than the buffer goes in a write of its own, after what waits.
    void escrever_pedaco(const char* s, size_t n)
    {
        if (n > capacidade - usado_) {
            descarregar();
            if (n > capacidade) {
                escrever_direto(s, n);
                return;
            }
        }
        memcpy(buf_ + usado_, s, n);
        usado_ += n;
    }
    // Pieces of known length, strings and numbers, with one test of the
    // room for them all: as many bytes as the longest they can be. A number
    // is written in plain decimal as an unsigned: a throw's number, a value
    // and a count are never negative, and a system's error number, which
    // may be a Windows one of 32 bits held in an int, is shown as Windows
    // numbers it (-1 as 4294967295).
    template <typename... Pecas> void escrever(const Pecas&... pecas)
    {
        constexpr size_t n = (Tamanho<Pecas>::maximo + ...);
        static_assert(n <= capacidade, "the pieces fit the buffer");
        if (n > capacidade - usado_) {
            descarregar();
        }
        (acrescentar(pecas), ...);
    }
    // Hands on what is pending; false once a write has failed.
    bool descarregar();
    // Hands on s at once, where no write has failed.
    [[gnu::noinline]] void escrever_direto(const char* s, size_t n);
    bool ok() const { return falha_.causa == Causa::nenhuma; }
    const Resultado& falha() const { return falha_; }
    // Whether bytes wait to be handed on.
    bool pendente() const { return usado_ > 0; }

private:
    // Appends to the buffer, where the room was made.
    template <size_t N> void acrescentar(const char (&s)[N])
    {
        memcpy(buf_ + usado_, s, N - 1);
        usado_ += N - 1;
    }
    void acrescentar(int v)
    {
        char d[Tamanho<int>::maximo];
        size_t k = sizeof d;
        auto u = static_cast<unsigned>(v);
        do {
            d[--k] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        memcpy(buf_ + usado_, d + k, sizeof d - k);
        usado_ += sizeof d - k;
    }

    Es& es_;
    int canal_;
    Resultado falha_{};
    char buf_[capacidade];
    size_t usado_ = 0;
};
