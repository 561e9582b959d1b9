// SPDX-License-Identifier: MIT
#include "dados.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

// The program's own sources need only the C library's headers, so that
// they build against any C library; an int is the 32 bits it reads.
static_assert(INT_MAX == 2147483647, "int is 32 bits");

namespace {

template <typename T, size_t N> constexpr int tamanho(const T (&/*tabela*/)[N])
{
    return static_cast<int>(N);
}

bool branco(int c)
{
    // Most bytes tested are above the space: one comparison rules them out.
    return c <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));  // \t \n \v \f \r
}

// Whether the 16 bytes at s all are white space, or none is. Where the
// compiler has vector types (GCC and Clang, on any processor) that is a few
// vector instructions for all 16 bytes, and the same on either byte order;
// elsewhere the callers look at each byte.
struct Dezesseis {
    bool todos_brancos;
    bool nenhum_branco;
};
#if defined(__GNUC__)
using Bytes16 = unsigned char __attribute__((vector_size(16)));
Dezesseis dezesseis(const char* s)
{
    Bytes16 v;
    memcpy(&v, s, sizeof v);
    const auto b = (v == ' ') | (v - 9 <= 4);  // 0xFF in each lane of \t \n \v \f \r or space
    uint64_t m[2];
    memcpy(m, &b, sizeof m);
    return {(m[0] & m[1]) == ~uint64_t{0}, (m[0] | m[1]) == 0};
}
#else
Dezesseis dezesseis(const char* /*s*/)
{
    return {false, false};
}
#endif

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

// Writes v in plain decimal ending at fim; returns where it starts.
char* decimal(int v, char* fim)
{
    auto u = static_cast<unsigned>(v);
    if (v < 0) {
        u = 0U - u;
    }
    do {
        *--fim = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) {
        *--fim = '-';
    }
    return fim;
}

// Gathers what is written until the next flush and hands it on in one
// piece. After the first failure nothing more is written.
class Saida {
public:
    // The pending bytes are read only up to usado_, as far as they were written.
    // cppcheck-suppress uninitMemberVar
    Saida(Es& es, int canal) : es_(es), canal_(canal) {}

    // What the program writes between two flushes fits the buffer: a
    // prompt, the whole report (7 lines of at most 24 bytes) or the messages
    // of a stop (two at most, under 100 bytes each). Should more ever come,
    // what is pending goes first. Every piece is a literal or a number, so
    // that it fits by itself.
    void escrever(const char* s, size_t n)
    {
        if (n > sizeof pendente_ - usado_) {
            entregar(pendente_, usado_);
            usado_ = 0;
        }
        memcpy(pendente_ + usado_, s, n);
        usado_ += n;
    }
    template <size_t N> void escrever(const char (&s)[N])
    {
        static_assert(N - 1 <= sizeof pendente_, "a literal fits the buffer");
        escrever(s, N - 1);
    }
    void escrever(int v)
    {
        char d[sizeof "-2147483648" - 1];
        char* const fim = d + sizeof d;
        const char* const inicio = decimal(v, fim);
        escrever(inicio, static_cast<size_t>(fim - inicio));
    }
    bool descarregar()
    {
        entregar(pendente_, usado_);
        usado_ = 0;
        return ok();
    }
    bool ok() const { return falha_.causa == Causa::nenhuma; }
    const Resultado& falha() const { return falha_; }

private:
    void entregar(const char* s, size_t n)
    {
        if (n > 0 && ok()) {
            const Resultado r = es_.escrever(es_.dono, canal_, s, n);
            if (r.causa != Causa::nenhuma) {
                falha_ = r;
            }
        }
    }

    Es& es_;
    int canal_;
    Resultado falha_{};
    char pendente_[256];
    size_t usado_ = 0;
};

// The cause after the colon, in plain words; where it matters, what is said
// of standard input (entrada) differs from what is said of the output.
void escrever_causa(Saida& erro, const Resultado& r, bool entrada)
{
    erro.escrever(": ");
    switch (r.causa) {
    case Causa::diretorio:
        erro.escrever("\351 um diret\363rio");
        break;
    case Causa::descritor:
        // Closed, or open the other way only (dados 0>arquivo).
        if (entrada) {
            erro.escrever("n\343o est\341 aberta para leitura");
        } else {
            erro.escrever("n\343o est\341 aberta para escrita");
        }
        break;
    case Causa::entrada_saida:
        erro.escrever("falha de entrada e sa\355da no dispositivo");
        break;
    case Causa::espaco:
        erro.escrever("n\343o h\341 espa\347o no dispositivo");
        break;
    case Causa::grande:
        erro.escrever("o arquivo excedeu o tamanho m\341ximo permitido");
        break;
    case Causa::cota:
        erro.escrever("a cota de disco foi excedida");
        break;
    case Causa::permissao:
        erro.escrever("permiss\343o negada");
        break;
    case Causa::argumento:
        if (entrada) {
            erro.escrever("opera\347\343o inv\341lida para esta entrada");
        } else {
            erro.escrever("opera\347\343o inv\341lida para esta sa\355da");
        }
        break;
    case Causa::dispositivo:
        erro.escrever("o dispositivo n\343o existe ou n\343o responde");
        break;
    case Causa::somente_leitura:
        erro.escrever("o sistema de arquivos s\363 permite leitura");
        break;
    case Causa::indisponivel:
        if (entrada) {
            erro.escrever("est\341 em modo n\343o bloqueante e n\343o h\341 dados prontos");
        } else {
            erro.escrever("est\341 em modo n\343o bloqueante e n\343o aceita dados agora");
        }
        break;
    case Causa::pipe:
        if (entrada) {
            erro.escrever("quem escrevia a entrada fechou o pipe");
        } else {
            erro.escrever("quem lia a sa\355da fechou o pipe");
        }
        break;
    case Causa::nenhuma:
    case Causa::outra:
        erro.escrever("erro de sistema ");
        erro.escrever(r.codigo);
        break;
    }
}

enum class Parada { nenhuma, fim, leitura, escrita };

// Writes the question, flushes it so that it is on the screen before the
// wait, and reads until the answer lies from min to max. An unreadable word
// is dropped, so that asking again never meets the same bytes.
template <typename Pergunta>
Parada perguntar(Saida& saida, Leitor& leitor, Pergunta pergunta, int min, int max, int& x)
{
    for (;;) {
        pergunta();
        if (!saida.descarregar()) {
            return Parada::escrita;
        }
        switch (leitor.numero(x)) {
        case Leitor::Estado::numero:
            if (x >= min && x <= max) {
                return Parada::nenhuma;
            }
            break;
        case Leitor::Estado::invalido:
            leitor.descartar();
            break;
        case Leitor::Estado::fim:
            return Parada::fim;
        case Leitor::Estado::erro:
            return Parada::leitura;
        }
    }
}

// Says why the run stopped; status 1.
int parar(Parada p, Saida& saida, const Leitor& leitor, Es& es)
{
    Saida erro(es, 2);
    if (p == Parada::fim) {
        erro.escrever("dados: a entrada terminou antes de todas as respostas\n");
    } else if (p == Parada::leitura) {
        erro.escrever("dados: erro ao ler a entrada");
        escrever_causa(erro, leitor.falha(), true);
        erro.escrever("\n");
    }
    if (p != Parada::escrita) {
        // Ends the prompt line, so that a terminal's next line starts clean.
        saida.escrever("\n");
        saida.descarregar();
    }
    if (!saida.ok()) {
        erro.escrever("dados: erro ao escrever na sa\355da");
        escrever_causa(erro, saida.falha(), false);
        erro.escrever("\n");
    }
    erro.descarregar();
    return 1;
}

}  // namespace

int Leitor::encher()
{
    fim_ = 0;
    if (parada_ != Estado::numero) {
        return -1;
    }
    const Resultado r = es_.ler(es_.dono, buf_, sizeof buf_);
    if (r.causa != Causa::nenhuma) {
        falha_ = r;
        parada_ = Estado::erro;
        return -1;
    }
    if (r.n == 0) {
        parada_ = Estado::fim;
        return -1;
    }
    fim_ = r.n;
    return static_cast<unsigned char>(buf_[0]);
}

Leitor::Estado Leitor::numero(int& x)
{
    size_t p = pos_;
    int c = em(p);
    while (branco(c)) {
        c = em(++p);
        // A run of white space is passed 16 bytes at a time; a lone line
        // end between answers is not worth it.
        if (branco(c)) {
            p = passar_brancos(p);
            c = em(p);
        }
    }
    if (c < 0) {
        pos_ = p;
        return parada_;
    }
    const bool negativo = c == '-';
    if (negativo || c == '+') {
        c = em(++p);
    }
    int base = 10;
    bool algum_digito = false;
    if (c == '0') {
        base = 8;
        algum_digito = true;
        c = em(++p);
        if (c == 'x' || c == 'X') {
            base = 16;
            algum_digito = false;
            c = em(++p);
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
        c = em(++p);
    }
    pos_ = p;
    if (parada_ == Estado::erro) {
        return parada_;  // the number may have been cut short
    }
    if (!algum_digito || v > limite) {
        return Estado::invalido;
    }
    x = static_cast<int>(negativo ? -v : v);
    return Estado::numero;
}

size_t Leitor::passar_brancos(size_t p) const
{
    while (fim_ - p >= 16 && dezesseis(buf_ + p).todos_brancos) {
        p += 16;
    }
    return p;
}

void Leitor::descartar()
{
    size_t p = pos_;
    for (;;) {
        while (fim_ - p >= 16 && dezesseis(buf_ + p).nenhum_branco) {
            p += 16;
        }
        while (p < fim_) {
            if (branco(static_cast<unsigned char>(buf_[p++]))) {
                pos_ = p;  // the white space that ends the word goes with it
                return;
            }
        }
        p = 0;
        if (encher() < 0) {
            pos_ = p;
            return;
        }
    }
}

int dados(Es& es)
{
    Leitor leitor(es);
    Saida saida(es, 1);
    int n = 0;
    int dado[50];
    // One counter for each result that is accepted, 0 to 6; the line for 6 is
    // shown only when a 6 came out.
    int cont[7] = {};

    Parada p = perguntar(
        saida, leitor, [&] { saida.escrever("Entre com o numero de lan\347amentos:\t"); }, 1,
        tamanho(dado), n);

    for (int i = 0; i < n && p == Parada::nenhuma; ++i) {
        int x = 0;
        const auto pergunta = [&] {
            saida.escrever("Entre com o resultado do lance  ");
            saida.escrever(i + 1);
            saida.escrever(":\t");
        };
        p = perguntar(saida, leitor, pergunta, 0, tamanho(cont) - 1, x);
        dado[i] = x;
    }

    if (p == Parada::nenhuma) {
        for (int i = 0; i < n; ++i) {
            ++cont[dado[i]];
        }
        for (int i = 0; i < tamanho(cont); ++i) {
            if (i < 6 || cont[i] > 0) {
                saida.escrever("Valor  ");
                saida.escrever(i);
                saida.escrever(" saiu:\t");
                saida.escrever(cont[i]);
                saida.escrever(" vezes\n");
            }
        }
        if (!saida.descarregar()) {
            p = Parada::escrita;
        }
    }
    // Whoever reads the input next starts where this run stopped.
    es.devolver(es.dono, leitor.pendentes());
    return p == Parada::nenhuma ? 0 : parar(p, saida, leitor, es);
}
