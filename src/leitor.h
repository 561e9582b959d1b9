// SPDX-License-Identifier: MIT
#pragma once

#include <stddef.h>

#include "es/es.h"
#include "saida.h"

// Why a run stopped before its report, or nenhuma.
enum class Parada { nenhuma, fim_da_entrada, erro_de_leitura, erro_de_escrita };

// Reads numbers by the program's own syntax: white space is space, \t, \n,
// \v, \f and \r; then an optional + or -; then digits in the base the first
// one chooses (1 to 9 decimal, 0 octal, 0x or 0X hexadecimal). The first
// byte that does not belong to the number stays unread. Once the input has
// ended or failed, it is never read again: on a terminal that would wait for
// another end-of-file key. Before each read it flushes the output, so that
// all that was asked is on the screen before the wait; where that write
// fails, nothing more is read.
class Leitor {
public:
    // What numero found: a number, a word that is none, or nothing, as the
    // run stopped (parada says why).
    enum class Lido { numero, invalido, nada };

    // The most that one read asks for: long input then takes few reads.
    static constexpr size_t capacidade = DADOS_LEITURA;  // from the build
    // Long runs of white space and long words are passed this many bytes
    // a step.
    static constexpr size_t passo = DADOS_PASSO;  // from the build

    // The buffer's bytes are read only once a read has filled them.
    // cppcheck-suppress uninitMemberVar
    Leitor(Es& es, Saida& saida) : es_(es), saida_(saida) {}

    // Skips white space and reads one number into x. invalido: no digit, or a
    // value outside int; x is then left alone.
    Lido numero(int& x);

    // Drops the rest of the current word, and the white space that ends it;
    // true once it is dropped, where the input ended too. false where a
    // read, or the flush before it, failed: the run stops there, since
    // nothing more can be asked.
    bool descartar();

    // Why the input stopped, or nenhuma while it goes on.
    Parada parada() const { return parada_; }
    // Bytes read from the input but not used yet.
    size_t pendentes() const { return lidos_ - pos_; }
    // Whether, since numero was last called, a read gave bytes, the last
    // of them a line end.
    bool fim_de_linha() const { return fim_de_linha_; }
    // Why the input failed, once parada says erro_de_leitura (the output's
    // failure is the Saida's).
    const Resultado& falha() const { return falha_; }

private:
    // The byte at p, or -1 where the input stops. Once p has used up the
    // buffer, it is filled again and p moves to its start.
    int byte_em(size_t& p)
    {
        if (p < lidos_) {
            return static_cast<unsigned char>(buf_[p]);
        }
        p = 0;
        return encher();
    }
    // Fills the buffer; returns its first byte, or -1.
    [[gnu::noinline]] int encher();
    // From p, past the white space of the buffer, a step at a time.
    [[gnu::noinline]] size_t passar_brancos(size_t p) const;

    Es& es_;
    Saida& saida_;
    Parada parada_ = Parada::nenhuma;
    Resultado falha_{};
    bool fim_de_linha_ = false;
    size_t pos_ = 0;
    size_t lidos_ = 0;  // bytes of buf_ that the last read gave
    // One for the whole program, outside any stack frame: only the pages
    // that a read fills are ever touched.
    static char buf_[capacidade];
};
