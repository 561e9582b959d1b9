// SPDX-License-Identifier: MIT
#include "dados.h"
#include "leitor.h"
#include "saida.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "brancos.h"
#include "textos.h"

// The program's own sources need only the C library's headers, so that
// they build against any C library; an int is the 32 bits it reads.
static_assert(INT_MAX == 2147483647, "int is 32 bits");

namespace {

constexpr int lances = 50;  // the room in the table of results, and so the largest count
constexpr int valores = 7;  // the results accepted, 0 to 6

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

// The messages of a stop (the cause of the stop, then that of a failed
// write, each cause with its line end within the room of a cause) go to
// standard error in one write; and every piece fits the buffer.
static_assert(sizeof textos::erro_de_leitura + sizeof textos::erro_de_escrita +
                      2 * sizeof textos::Palavras::texto <=
                  Saida::capacidade,
              "the two messages fit");
static_assert(sizeof textos::fim_da_entrada <=
                  sizeof textos::erro_de_leitura + sizeof textos::Palavras::texto,
              "the end of input's message is no longer than a read error's");
static_assert(sizeof textos::erro_de_sistema + 10 <= sizeof textos::Palavras::texto,
              "the system's number, of 10 digits at most, fits the room of a cause");

// The cause in plain words, after the message's beginning; where it
// matters, what is said of standard input differs from what is said of the
// output.
void escrever_causa(Saida& erro, const Resultado& r, bool entrada)
{
    const textos::Palavras& palavras = textos::causas[static_cast<size_t>(r.causa)];
    if (palavras.texto[0] != '\0') {
        const bool igual = entrada || palavras.da_saida[0] == '\0';
        const char* const texto = igual ? palavras.texto : palavras.da_saida;
        erro.escrever_pedaco(texto, strlen(texto));
    } else {
        erro.escrever(textos::erro_de_sistema, r.codigo);
    }
    erro.escrever("\n");
}

// Writes the question and reads until the answer lies from min to max. An
// unreadable word is dropped, so that asking again never meets the same
// bytes; where the input ends inside it, the question is asked again and
// meets the end.
template <typename Pergunta>
Parada perguntar(Leitor& leitor, const Saida& saida, Pergunta pergunta, int min, int max, int& x)
{
    for (;;) {
        pergunta();
        // Where the question filled the buffer and its write failed, nothing
        // more is read: the input is left after the last answer read before.
        if (!saida.ok()) {
            return Parada::erro_de_escrita;
        }
        switch (leitor.numero(x)) {
        case Leitor::Lido::numero:
            if (x >= min && x <= max) {
                return Parada::nenhuma;
            }
            break;
        case Leitor::Lido::invalido:
            if (!leitor.descartar()) {
                return leitor.parada();
            }
            break;
        case Leitor::Lido::nada:
            return leitor.parada();
        }
    }
}

// Says why the run stopped; status 1. Standard output is flushed before
// standard error is written, so that where both go to one file the
// message follows all that was said before it.
int parar(Parada p, Saida& saida, const Leitor& leitor, Es& es)
{
    Saida erro(es, 2);
    if (p == Parada::fim_da_entrada) {
        erro.escrever(textos::fim_da_entrada);
    } else if (p == Parada::erro_de_leitura) {
        erro.escrever(textos::erro_de_leitura);
        escrever_causa(erro, leitor.falha(), true);
    }
    // Ends the prompt line, so that a terminal's next line starts clean;
    // unless the input's end left the line ended on the screen already. A
    // question still pending was never followed by a read, nor by an echo.
    if (p == Parada::erro_de_leitura ||
        (p == Parada::fim_da_entrada &&
         (saida.pendente() || !es.linha_terminada(es.contexto, leitor.fim_de_linha())))) {
        saida.escrever("\n");
    }
    saida.descarregar();
    if (!saida.ok()) {
        erro.escrever(textos::erro_de_escrita);
        escrever_causa(erro, saida.falha(), false);
    }
    erro.descarregar();
    return 1;
}

}  // namespace

bool Saida::descarregar()
{
    // No run flushes again after a failure; the test keeps it so.
    if (usado_ > 0 && ok()) {
        const Resultado r = es_.escrever(es_.contexto, canal_, buf_, usado_);
        if (r.causa != Causa::nenhuma) {
            falha_ = r;
        }
    }
    usado_ = 0;
    return ok();
}

void Saida::escrever_direto(const char* s, size_t n)
{
    if (ok()) {
        const Resultado r = es_.escrever(es_.contexto, canal_, s, n);
        if (r.causa != Causa::nenhuma) {
            falha_ = r;
        }
    }
}

char Leitor::buf_[Leitor::capacidade + 16];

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

int Leitor::encher()
{
    inicio_ = 0;
    lidos_ = 0;
    if (parada_ != Parada::nenhuma) {
        return -1;
    }
    if (!saida_.descarregar()) {
        parada_ = Parada::erro_de_escrita;
        return -1;
    }
    if (!ler_em(0)) {
        return -1;
    }
    if (!marca_vista_) {
        marca_vista_ = true;
        inicio_ = buf_[0] == marca[0] ? passar_marca() : 0;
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

int dados(Es& es)
{
    Saida saida(es, 1);
    Leitor leitor(es, saida);
    int n = 0;
    int dado[lances];

    Parada p = perguntar(
        leitor, saida, [&] { saida.escrever(textos::contagem); }, 1, lances, n);

    for (int i = 0; i < n && p == Parada::nenhuma; ++i) {
        int x = 0;
        const auto pergunta = [&] {
            saida.escrever(textos::lance, i + 1, textos::depois_do_lance);
        };
        p = perguntar(leitor, saida, pergunta, 0, valores - 1, x);
        dado[i] = x;
    }

    if (p == Parada::nenhuma) {
        // One counter for each result that is accepted, 0 to 6; the line
        // for 6 is shown only when a 6 came out.
        int cont[valores] = {};
        for (int i = 0; i < n; ++i) {
            ++cont[dado[i]];
        }
        for (int i = 0; i < valores; ++i) {
            if (i < 6 || cont[i] > 0) {
                saida.escrever(textos::valor, i, textos::saiu, cont[i], textos::vezes);
            }
        }
        if (!saida.descarregar()) {
            p = Parada::erro_de_escrita;
        }
    }
    // Whoever reads the input next starts where this run stopped.
    es.devolver(es.contexto, leitor.nao_usados());
    return p == Parada::nenhuma ? 0 : parar(p, saida, leitor, es);
}
