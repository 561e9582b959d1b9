// SPDX-License-Identifier: MIT
#include "leitor.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "brancos.h"

namespace {

bool branco(int c)
{
    return c <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));  // \t \n \v \f \r
}

// Each byte's value as a digit of base 16 or below; 16 for a byte that is
// none.
struct Digitos {
    constexpr Digitos() : valor()
    {
        for (int c = 0; c < 256; ++c) {
            int d = 16;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            }
            valor[c] = static_cast<unsigned char>(d);
        }
    }
    unsigned char valor[256];
};
constexpr Digitos digitos;

// The value of c as a digit of base, or -1 (also for the end of input).
int digito(int c, int base)
{
    const int d = c >= 0 ? digitos.valor[c] : 16;
    return d < base ? d : -1;
}

}  // namespace

char Leitor::buf_[Leitor::capacidade + 16];
bool Leitor::vivo_ = false;

inline bool Leitor::ler_em(size_t de)
{
    const Resultado r = es_.ler(es_.contexto, buf_ + de, capacidade - de);
    if (r.causa != Causa::nenhuma) {
        falha_ = r;
        parada_ = Parada::erro_de_leitura;
        return false;
    }
    if (r.n == 0) {
        parada_ = Parada::fim_da_entrada;
        return false;
    }
    lidos_ = de + r.n;
    return true;
}

size_t Leitor::passar_marca()
{
    if (buf_[0] == marca[0]) {
        for (size_t k = 1; k < sizeof marca - 1; ++k) {
            // Where the input ends or fails first, what came of it is a word;
            // parada says so at the next read.
            if (k == lidos_ && !ler_em(lidos_)) {
                return 0;
            }
            if (buf_[k] != marca[k]) {
                return 0;
            }
        }
        return sizeof marca - 1;
    }
    if (lidos_ == 1 && !ler_em(1)) {
        return 0;
    }
    be_ = buf_[0] == marca_be[0];
    if (buf_[1] != (be_ ? marca_be : marca_le)[1]) {
        be_ = false;
        return 0;
    }
    largura_ = 2;
    decodificar(sizeof marca_le - 1);
    return 0;
}

void Leitor::decodificar(size_t de)
{
    const size_t n = (lidos_ - de) / 2;
    sobra_ = (lidos_ - de) % 2;
    impar_ = static_cast<unsigned char>(buf_[de + 2 * n]);
    // Each code unit lands at or before its own first byte, so the bytes
    // still to decode are never written over first. 16 units a step, as
    // 16-bit lanes in the processor's byte order: each from 256 on gets
    // all its bits set, and the low byte of each is kept.
    size_t i = 0;
#if !defined(__wasm__) || defined(__wasm_simd128__)
    // (WebAssembly without its vectors would make each lane's arithmetic
    // a scalar's, in a module that the page carries twice.)
    using Unidades16 = unsigned short __attribute__((vector_size(32)));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const bool trocar = !be_;
#else
    const bool trocar = be_;
#endif
    for (; i + 16 <= n; i += 16) {
        Unidades16 u;
        memcpy(&u, buf_ + de + 2 * i, sizeof u);
        if (trocar) {
            u = u << 8 | u >> 8;
        }
        // (h + 255) >> 8 is 1 for a high byte h from 1 on, 0 for 0: in
        // arithmetic alone, which every processor's vectors have.
        const Unidades16 alto = ((u >> 8) + 255) >> 8;
        u |= Unidades16{} - alto;
        const auto b = __builtin_convertvector(u, Bytes16);
        memcpy(buf_ + i, &b, sizeof b);
    }
#endif
    const size_t alto = be_ ? 0 : 1;
    for (; i < n; ++i) {
        const char a = buf_[de + 2 * i + alto];
        const char b = buf_[de + 2 * i + 1 - alto];
        buf_[i] = a == '\0' ? b : fora;
    }
    lidos_ = n;
}

int Leitor::encher_utf16()
{
    for (;;) {
        const size_t de = sobra_;
        buf_[0] = static_cast<char>(impar_);  // used only where sobra_ says so
        if (!ler_em(de)) {
            if (sobra_ == 0) {
                return -1;
            }
            sobra_ = 0;
            meia_ = 1;
            buf_[0] = fora;
            lidos_ = 1;
            break;
        }
        decodificar(0);
        if (lidos_ > 0) {
            break;
        }
    }
    buf_[lidos_] = '\0';
    fim_de_linha_ = buf_[lidos_ - 1] == '\n';
    return static_cast<unsigned char>(buf_[0]);
}

int Leitor::encher()
{
    inicio_ = 0;
    lidos_ = 0;
    meia_ = 0;
    if (parada_ != Parada::nenhuma) {
        return -1;
    }
    if (!saida_.descarregar()) {
        parada_ = Parada::erro_de_escrita;
        return -1;
    }
    if (largura_ != 1) {
        return encher_utf16();
    }
    if (!ler_em(0)) {
        return -1;
    }
    if (!comeco_visto_) {
        comeco_visto_ = true;
        const char c = buf_[0];
        inicio_ = c == marca[0] || c == marca_le[0] || c == marca_be[0] ? passar_marca() : 0;
        if (inicio_ == lidos_) {
            return encher();  // the mark was all there was so far
        }
    }
    buf_[lidos_] = '\0';
    fim_de_linha_ = buf_[lidos_ - 1] == '\n';
    return static_cast<unsigned char>(buf_[inicio_]);
}

Leitor::Lido Leitor::numero(int& x)
{
    fim_de_linha_ = false;
    size_t p = pos_;
    int c = byte_em(p);
    while (branco(c)) {
        p = passar_brancos(p);
        c = byte_em(p);
    }
    if (c < 0) {
        pos_ = p;
        return Lido::nada;
    }
    const bool negativo = c == '-';
    if (negativo || c == '+') {
        c = byte_em(++p);
    }
    int base = 10;
    bool algum_digito = false;
    if (c == '0') {
        base = 8;
        algum_digito = true;
        c = byte_em(++p);
        if (c == 'x' || c == 'X') {
            base = 16;
            algum_digito = false;
            c = byte_em(++p);
        }
    }
    // A number ends only where its digits end. Past the range of int the
    // value stays just past it, and the number is refused; leading zeros
    // keep it at 0, so any number of them is fine.
    const int64_t limite = int64_t{INT_MAX} + (negativo ? 1 : 0);
    int64_t v = 0;
    for (int d = digito(c, base); d >= 0; d = digito(c, base)) {
        algum_digito = true;
        v = v * base + d;
        v = v > limite ? limite + 1 : v;
        c = byte_em(++p);
    }
    pos_ = p;
    if (parada_ == Parada::erro_de_leitura || parada_ == Parada::erro_de_escrita) {
        return Lido::nada;  // the number may have been cut short
    }
    if (!algum_digito || v > limite) {
        return Lido::invalido;
    }
    x = static_cast<int>(negativo ? -v : v);
    return Lido::numero;
}

// Most runs, a line end or a few spaces before it, end within 16 bytes.
inline size_t Leitor::passar_brancos(size_t p) const
{
    const size_t k = primeiro_nao_branco(buf_ + p);
    return k < 16 ? p + k : passar_brancos_longos(p + 16);
}

size_t Leitor::passar_brancos_longos(size_t p) const
{
    for (;;) {
        // A passo of 16-byte steps first, so that a run that ends soon does
        // not pay for a whole passo that is not all white.
        for (size_t i = 0; i < passo / 16; ++i) {
            const size_t k = primeiro_nao_branco(buf_ + p);
            p += k;
            if (k < 16) {
                return p;
            }
        }
        while (lidos_ - p >= passo && brancos<passo>(buf_ + p).todos) {
            p += passo;
        }
    }
}

bool Leitor::descartar()
{
    size_t p = pos_;
    for (;;) {
        while (lidos_ - p >= passo && brancos<passo>(buf_ + p).nenhum) {
            p += passo;
        }
        while (p < lidos_) {
            if (branco(static_cast<unsigned char>(buf_[p++]))) {
                pos_ = p;  // the white space that ends the word goes with it
                return true;
            }
        }
        const int c = encher();
        p = inicio_;
        if (c < 0) {
            pos_ = p;
            return parada_ == Parada::fim_da_entrada;
        }
    }
}
