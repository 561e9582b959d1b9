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
// the pieces, and the buffers they wait in, are SaidaDe's.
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
    bool pendente() const { return fim_ != inicio_; }

protected:
    Escrita(Es& es, int canal, char* buf, size_t n)
        : es_(es), canal_(canal), inicio_(buf), fim_(buf), limite_(buf + n)
    {
    }
    ~Escrita() = default;

    // The room left in the buffer the bytes wait in.
    size_t livre() const { return static_cast<size_t>(limite_ - fim_); }

    Es& es_;
    int canal_;
    Resultado falha_{};
    char* inicio_;  // the buffer the bytes wait in
    char* fim_;     // past the last byte that waits
    char* limite_;  // the end of that buffer
};

// The small buffer, a base of SaidaDe so that it stands before the Escrita
// that points into it.
template <size_t P> struct Pequeno {
    char bytes[P];
};

// Output whose bytes wait first in P bytes of the object itself, on its
// caller's stack, whose pages a run touches anyway: a short run touches no
// page more. Once they would not fit there they move, with no write, to N
// bytes of Memoria in static storage, and stay there: the writes are those
// of the large buffer alone, and a run touches only the pages of it that
// it writes. The program has one SaidaDe on Memoria at a time (standard
// output's). Memoria is a plain array rather than a member of the
// template, which some linkers (MinGW's) would put into the file, and its
// address is known to the code that moves to it. Where N is P, the P bytes
// are all there is, with no Memoria (standard error's).
template <size_t P, size_t N = P, char* Memoria = nullptr>
class SaidaDe : private Pequeno<P>, public Escrita {
    static_assert(N >= P, "the large buffer is no smaller");

public:
    static constexpr size_t inicial = P;
    static constexpr size_t capacidade = N;

    // The small buffer is read only up to fim_, as far as it was written.
    // cppcheck-suppress uninitDerivedMemberVar
    SaidaDe(Es& es, int canal) : Escrita(es, canal, Pequeno<P>::bytes, P) {}

    // The pieces are written inline, so that one of known length is copied
    // in place rather than by a call of the C library's memcpy. A piece
    // larger than the large buffer goes in a write of its own, after what
    // waits.
    void escrever_pedaco(const char* s, size_t n)
    {
        if (n > livre() && !mover(n)) {
            descarregar();
            if (n > livre() && !mover(n)) {
                escrever_direto(s, n);
                return;
            }
        }
        memcpy(fim_, s, n);
        fim_ += n;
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
        static_assert(n <= P, "the pieces fit the small buffer");
        if (n > livre() && !mover(n)) {
            descarregar();
        }
        // Through a local pointer, which the copies cannot be taken to
        // change, so that it stays in a register from piece to piece.
        char* p = fim_;
        ((p = acrescentar(p, pecas)), ...);
        fim_ = p;
    }

private:
    // Where n bytes, more than livre(), fit the large buffer with what
    // waits, and the small one is in use, copies what waits there, where
    // the rest of the run goes on; false otherwise, and once a write has
    // failed. The callers then write what waits: the move and its test call
    // nothing that reaches the system, which the module's asyncify build
    // would have to stop and resume.
    bool mover(size_t n)
    {
        if constexpr (N == P) {
            return false;
        } else {
            return mover_para_o_grande(n);
        }
    }
    [[gnu::noinline]] bool mover_para_o_grande(size_t n)
    {
        const size_t usado = static_cast<size_t>(fim_ - inicio_);
        if (!ok() || n > N - usado) {
            return false;  // with the large buffer in use, always
        }
        memcpy(Memoria, inicio_, usado);
        inicio_ = Memoria;
        fim_ = Memoria + usado;
        limite_ = Memoria + N;
        return true;
    }
    // Appends to the buffer at p, where the room was made; returns the end.
    template <size_t M> static char* acrescentar(char* p, const char (&s)[M])
    {
        memcpy(p, s, M - 1);
        return p + M - 1;
    }
    static char* acrescentar(char* p, int v)
    {
        char d[Tamanho<int>::maximo];
        size_t k = sizeof d;
        auto u = static_cast<unsigned>(v);
        do {
            d[--k] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        memcpy(p, d + k, sizeof d - k);
        return p + sizeof d - k;
    }
};

// Standard output's (see src/CMakeLists.txt for the sizes), in saida.cpp.
extern char memoria_da_saida[DADOS_SAIDA];  // from the build
using Saida = SaidaDe<DADOS_SAIDA_PEQUENA, DADOS_SAIDA, memoria_da_saida>;
