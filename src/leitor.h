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
    // a step, 16 at a time.
    static constexpr size_t passo = DADOS_PASSO;  // from the build
    static_assert(passo % 16 == 0, "a step is whole vectors of 16 bytes");
    // A UTF-8 byte order mark, which some editors put at a file's start: it
    // is skipped there, and there only.
    static constexpr char marca[] = "\xEF\xBB\xBF";
    // A UTF-16 mark at the input's start, little- or big-endian, as
    // Windows' PowerShell 5.1 and Notepad's "Unicode" write: the rest is
    // read as UTF-16, each code unit below 256 that byte, and any other
    // code unit, or an odd last byte, a byte of a word.
    static constexpr char marca_le[] = "\xFF\xFE";
    static constexpr char marca_be[] = "\xFE\xFF";
    // The byte a code unit from 256 on, or an odd last byte, stands as.
    static constexpr char fora = '\xFF';

    // The buffer's bytes are read only once a read has filled them. A
    // second reader while one lives stops the process (see buf_).
    // cppcheck-suppress uninitMemberVar
    Leitor(Es& es, Escrita& saida) : es_(es), saida_(saida)
    {
        if (vivo_) {
            __builtin_trap();
        }
        vivo_ = true;
    }
    ~Leitor() { vivo_ = false; }
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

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
    // Bytes of the input read but not used yet, counted as the input has
    // them: two a code unit in UTF-16.
    size_t nao_usados() const { return (lidos_ - pos_) * largura_ - meia_ + sobra_; }
    // Whether, since numero was last called, a read gave bytes, the last
    // of them a line end.
    bool fim_de_linha() const { return fim_de_linha_; }
    // Why the input failed, once parada says erro_de_leitura (the output's
    // failure is the Escrita's).
    const Resultado& falha() const { return falha_; }

private:
    // The byte at p, or -1 where the input stops. Once p has used up the
    // buffer, it is filled again and p moves to its first new byte.
    int byte_em(size_t& p)
    {
        if (p < lidos_) {
            return static_cast<unsigned char>(buf_[p]);
        }
        const int c = encher();
        p = inicio_;  // kept apart, so that p can stay in a register
        return c;
    }
    // Fills the buffer; returns its first byte to use, or -1, and puts
    // inicio_ on that byte.
    [[gnu::noinline]] int encher();
    // Reads into the buffer from byte de on; false where the input ended or
    // failed, as parada then says.
    inline bool ler_em(size_t de);
    // Where the first read's bytes start, past a byte order mark, reading on
    // while they could be the start of one; from a UTF-16 mark on, the
    // bytes are decoded.
    [[gnu::noinline]] size_t passar_marca();
    // A fill of UTF-16 input: reads until a whole code unit came, or the
    // input stopped, and decodes.
    [[gnu::noinline]] int encher_utf16();
    // Decodes the UTF-16 bytes of buf_ from de to lidos_ onto the buffer's
    // start, keeping an odd last byte for the next read.
    void decodificar(size_t de);
    // From p, a white byte, to the first byte of the buffer that is not
    // white, or to its end: 16 bytes a step, and a run that fills them whole
    // a passo at a time.
    size_t passar_brancos(size_t p) const;
    [[gnu::noinline]] size_t passar_brancos_longos(size_t p) const;

    Es& es_;
    Escrita& saida_;
    Parada parada_ = Parada::nenhuma;
    Resultado falha_{};
    bool fim_de_linha_ = false;
    bool comeco_visto_ = false;  // whether the input's start was looked at for a mark
    size_t pos_ = 0;
    // How far buf_ holds bytes read, from its start: a mark's among them;
    // in UTF-16, the bytes decoded.
    size_t lidos_ = 0;
    size_t inicio_ = 0;  // the first of them to use: 0, or past the mark
    // UTF-16 input (from its mark on): the bytes of the input each byte of
    // buf_ stands for, 1 until then; whether the first of a code unit's
    // bytes is the high one; the odd byte read after the last whole code
    // unit (sobra_: 1 where there is one); and whether the last byte of
    // buf_ stands for such a byte alone, where the input stopped after it.
    size_t largura_ = 1;
    bool be_ = false;
    unsigned char impar_ = 0;
    size_t sobra_ = 0;
    size_t meia_ = 0;
    // One reader lives at a time, since its buffer is static: outside any
    // stack frame, only the pages that a read fills are ever touched. Past the
    // bytes read stands one that is not white, so that the search for the
    // end of white space stops there without a test of the end; a search of
    // 16 bytes from the last byte read reads no further than the room after
    // it.
    static char buf_[capacidade + 16];
    static bool vivo_;  // whether a reader lives, which then owns buf_
};
