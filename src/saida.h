// SPDX-License-Identifier: MIT
#pragma once

#include <stddef.h>
#include <string.h>

#include "es/es.h"

// Gathers what is written to one descriptor and hands it on in as few
// writes as the dialogue allows: when the reader must wait for input, when
// the next piece does not fit, and as the run ends. After the first failure
// nothing more is written.
class Saida {
public:
    // A pipe takes a write of this size whole, and a run that reads its
    // answers from a file writes 10,000 refused prompts in under 400 writes.
    // Larger, the buffer would reach into stack pages that a short run
    // never touches otherwise: at 4 KiB a run of one throw cost two more
    // pages and about 2% more time.
    static constexpr size_t capacidade = DADOS_SAIDA;  // from the build

    // The pending bytes are read only up to usado_, as far as they were written.
    // cppcheck-suppress uninitMemberVar
    Saida(Es& es, int canal) : es_(es), canal_(canal) {}

    // The pieces are written inline, so that one of known length is copied
    // in place rather than by a call of the C library's memcpy.
    void escrever(const char* s, size_t n)
    {
        if (n > capacidade - usado_) {
            descarregar();
        }
        memcpy(pendente_ + usado_, s, n);
        usado_ += n;
    }
    template <size_t N> void escrever(const char (&s)[N]) { escrever(s, N - 1); }
    // Every number written is 0 or more: a throw's number, a value, a count,
    // a system's error number. Written in plain decimal.
    void escrever(int v)
    {
        char d[10];  // the digits of any unsigned
        size_t k = sizeof d;
        auto u = static_cast<unsigned>(v);
        do {
            d[--k] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        escrever(d + k, sizeof d - k);
    }
    // Hands on what is pending; false once a write has failed.
    bool descarregar();
    bool ok() const { return falha_.causa == Causa::nenhuma; }
    const Resultado& falha() const { return falha_; }
    // Whether bytes wait to be handed on.
    bool pendente() const { return usado_ > 0; }

private:
    Es& es_;
    int canal_;
    Resultado falha_{};
    char pendente_[capacidade];
    size_t usado_ = 0;
};
