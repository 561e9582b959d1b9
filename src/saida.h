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
// nothing more is written. This part is what the reader needs, the flush;
// the writing is SaidaDe's, which knows its buffer.
class Escrita {
public:
    Escrita(const Escrita&) = delete;
    Escrita& operator=(const Escrita&) = delete;

    // Hands on what is pending; false once a write has failed.
    bool descarregar();
    // Hands on s at once, where no write has failed.
    [[gnu::noinline]] void escrever_direto(const char* s, size_t n);
    bool ok() const { return falha_.causa == Causa::nenhuma; }
    const Resultado& falha() const { return falha_; }
    // Whether bytes wait to be handed on.
    bool pendente() const { return usado_ > 0; }

protected:
    Escrita(Es& es, int canal, char* buf) : es_(es), canal_(canal), buf_(buf) {}
    ~Escrita() = default;

    Es& es_;
    int canal_;
    Resultado falha_{};
    char* const buf_;
    size_t usado_ = 0;
};

// On Memoria, N bytes in static storage, so that a run touches only the
// pages of it that it writes, and whose address the writing knows: the
// program has one SaidaDe on each at a time (standard output's, and
// standard error's while it stops). A plain array rather than a member of
// the template, which some linkers (MinGW's) would put into the file.
template <size_t N, char* Memoria> class SaidaDe : public Escrita {
public:
    static constexpr size_t capacidade = N;

    SaidaDe(Es& es, int canal) : Escrita(es, canal, Memoria) {}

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
        memcpy(Memoria + usado_, s, n);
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

private:
    // Appends to the buffer, where the room was made.
    template <size_t M> void acrescentar(const char (&s)[M])
    {
        memcpy(Memoria + usado_, s, M - 1);
        usado_ += M - 1;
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
        memcpy(Memoria + usado_, d + k, sizeof d - k);
        usado_ += sizeof d - k;
    }
};

// Standard output's (see src/CMakeLists.txt for its size), in saida.cpp.
extern char memoria_da_saida[DADOS_SAIDA];  // from the build
using Saida = SaidaDe<DADOS_SAIDA, memoria_da_saida>;
