// SPDX-License-Identifier: MIT
#include "dados.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

bool branco(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');  // \t \n \v \f \r
}

// The value of c as a digit of base, or -1 (also for the end of input).
int digito(int c, int base)
{
    int d = base;
    if (c >= '0' && c <= '9') {
        d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
    }
    return d < base ? d : -1;
}

// Gathers what is written until the next flush and hands it to the stream
// buffer in one piece: the text is fixed bytes and the numbers plain decimal,
// so no locale or stream flag has a say. After the first failure nothing more
// is written.
class Saida {
public:
    explicit Saida(std::streambuf& buf) : buf_(buf) {}

    void escrever(std::string_view s)
    {
        if (s.size() > sizeof pendente_ - usado_) {
            entregar();
        }
        if (s.size() > sizeof pendente_) {
            passar(s);
            return;
        }
        std::memcpy(pendente_ + usado_, s.data(), s.size());
        usado_ += s.size();
    }
    void escrever(int v)
    {
        char d[std::numeric_limits<int>::digits10 + 2];
        auto* const fim = std::to_chars(std::begin(d), std::end(d), v).ptr;
        escrever(std::string_view(d, static_cast<std::size_t>(fim - d)));
    }
    bool descarregar()
    {
        entregar();
        ok_ = ok_ && buf_.pubsync() == 0;
        return ok_;
    }

private:
    void entregar()
    {
        passar(std::string_view(pendente_, usado_));
        usado_ = 0;
    }
    void passar(std::string_view s)
    {
        const auto tamanho = static_cast<std::streamsize>(s.size());
        ok_ = ok_ && buf_.sputn(s.data(), tamanho) == tamanho;
    }

    std::streambuf& buf_;
    bool ok_ = true;
    char pendente_[256] = {};  // a prompt, or the whole report
    std::size_t usado_ = 0;
};

enum class Falha { nenhuma, fim, leitura, escrita };

// Writes the question, flushes it so that it is on the screen before the
// wait, and reads until the answer lies from min to max. An unreadable word
// is dropped, so that asking again never meets the same bytes.
template <typename Pergunta>
Falha perguntar(Saida& saida, Leitor& leitor, Pergunta pergunta, int min, int max, int& x)
{
    for (;;) {
        pergunta();
        if (!saida.descarregar()) {
            return Falha::escrita;
        }
        switch (leitor.numero(x)) {
        case Leitor::Estado::numero:
            if (x >= min && x <= max) {
                return Falha::nenhuma;
            }
            break;
        case Leitor::Estado::invalido:
            leitor.descartar();
            break;
        case Leitor::Estado::fim:
            return Falha::fim;
        case Leitor::Estado::erro:
            return Falha::leitura;
        }
    }
}

int falhar(Falha f, Saida& saida, std::ostream& err)
{
    Saida erro(*err.rdbuf());
    if (f == Falha::escrita) {
        erro.escrever("dados: erro ao escrever na sa\355da\n");
    } else {
        // Ends the prompt line, so that a terminal's next line starts clean.
        saida.escrever("\n");
        saida.descarregar();
        erro.escrever(f == Falha::fim ? "dados: a entrada terminou antes de todas as respostas\n"
                                      : "dados: erro ao ler a entrada\n");
    }
    erro.descarregar();
    return 1;
}

}  // namespace

int Leitor::notar(int c)
{
    if (c == traits::eof()) {
        parar();
    }
    return c;
}

void Leitor::parar()
{
    // libstdc++'s file buffer throws on a read error (caught below), but
    // libc++ reads std::cin through C's stdin and returns a plain end there.
    const bool erro = &buf_ == std::cin.rdbuf() && std::ferror(stdin) != 0;
    parada_ = erro ? Estado::erro : Estado::fim;
}

Leitor::Estado Leitor::numero(int& x)
{
    if (parada_ != Estado::numero) {
        return parada_;
    }
    try {
        int c = atual();
        while (branco(c)) {
            c = proximo();
        }
        if (c == traits::eof()) {
            return parada_;
        }
        const bool negativo = c == '-';
        if (negativo || c == '+') {
            c = proximo();
        }
        int base = 10;
        bool algum_digito = false;
        if (c == '0') {
            base = 8;
            algum_digito = true;
            c = proximo();
            if (c == 'x' || c == 'X') {
                base = 16;
                algum_digito = false;
                c = proximo();
            }
        }
        // A number ends only where its digits end. Past the range of int the
        // value stops growing and the number is refused; leading zeros keep
        // it at 0, so any number of them is fine.
        const std::int64_t limite =
            std::int64_t{std::numeric_limits<int>::max()} + (negativo ? 1 : 0);
        std::int64_t v = 0;
        for (int d = digito(c, base); d >= 0; d = digito(c, base)) {
            algum_digito = true;
            if (v <= limite) {
                v = v * base + d;
            }
            c = proximo();
        }
        if (parada_ == Estado::erro) {
            return parada_;  // the number may have been cut short
        }
        if (!algum_digito || v > limite) {
            return Estado::invalido;
        }
        x = static_cast<int>(negativo ? -v : v);
        return Estado::numero;
    } catch (...) {
        parada_ = Estado::erro;
        return parada_;
    }
}

void Leitor::descartar()
{
    if (parada_ != Estado::numero) {
        return;
    }
    try {
        // The white space that ends the word goes with it: it only separates.
        int c = buf_.sbumpc();
        while (!branco(c) && c != traits::eof()) {
            c = buf_.sbumpc();
        }
        notar(c);
    } catch (...) {
        parada_ = Estado::erro;
    }
}

int dados(std::istream& in, std::ostream& out, std::ostream& err)
{
    Leitor leitor(*in.rdbuf());
    Saida saida(*out.rdbuf());
    int n = 0;
    int dado[50];
    // One counter for each result that is accepted, 0 to 6; the line for 6 is
    // shown only when a 6 came out.
    int cont[7] = {};

    Falha f = perguntar(
        saida, leitor, [&] { saida.escrever("Entre com o numero de lan\347amentos:\t"); }, 1,
        static_cast<int>(std::size(dado)), n);
    if (f != Falha::nenhuma) {
        return falhar(f, saida, err);
    }

    for (int i = 0; i < n; ++i) {
        int x = 0;
        const auto pergunta = [&] {
            saida.escrever("Entre com o resultado do lance  ");
            saida.escrever(i + 1);
            saida.escrever(":\t");
        };
        f = perguntar(saida, leitor, pergunta, 0, static_cast<int>(std::size(cont)) - 1, x);
        if (f != Falha::nenhuma) {
            return falhar(f, saida, err);
        }
        dado[i] = x;
    }

    for (int i = 0; i < n; ++i) {
        ++cont[dado[i]];
    }
    for (int i = 0; i < static_cast<int>(std::size(cont)); ++i) {
        if (i < 6 || cont[i] > 0) {
            saida.escrever("Valor  ");
            saida.escrever(i);
            saida.escrever(" saiu:\t");
            saida.escrever(cont[i]);
            saida.escrever(" vezes\n");
        }
    }
    if (!saida.descarregar()) {
        return falhar(Falha::escrita, saida, err);
    }
    return 0;
}
