#include "dados.h"

#include <istream>
#include <ostream>

namespace {

enum class Leitura { ok, recusada, fim, erro_entrada, erro_saida };

// A word ends at white space or where the input ends.
bool fim_da_palavra(std::istream::int_type c)
{
    return c == std::istream::traits_type::eof() || c == ' ' || c == '\t' || c == '\n' ||
           c == '\v' || c == '\f' || c == '\r';
}

// Flushes what was written, then reads the next word as a number. A word that
// is not a number, or does not fit an int, is dropped up to the next white
// space, so that asking again never meets the same bytes.
Leitura ler(std::istream& in, std::ostream& out, int& x)
{
    if (!out.flush()) {
        return Leitura::erro_saida;
    }
    const std::istream::sentry palavra(in);  // skips white space; fails at the end of input
    if (in.bad()) {
        return Leitura::erro_entrada;
    }
    if (!palavra) {
        return Leitura::fim;
    }
    if (in >> x) {
        return Leitura::ok;
    }
    if (in.bad()) {
        return Leitura::erro_entrada;
    }
    // Keep an end of input already met: a terminal would wait for another
    // end-of-file key if it were read again.
    in.clear(in.rdstate() & std::ios::eofbit);
    while (!fim_da_palavra(in.peek())) {
        in.ignore();
    }
    return Leitura::recusada;
}

// Writes the prompt and reads until the answer lies from min to max.
template <typename Prompt>
Leitura perguntar(std::istream& in, std::ostream& out, Prompt prompt, int min, int max, int& x)
{
    for (;;) {
        prompt();
        const Leitura r = ler(in, out, x);
        if (r == Leitura::ok && x >= min && x <= max) {
            return r;
        }
        if (r != Leitura::ok && r != Leitura::recusada) {
            return r;
        }
    }
}

int falha(Leitura r, std::ostream& out, std::ostream& err)
{
    if (r == Leitura::erro_saida) {
        err << "dados: erro ao escrever na sa\355da\n";
    } else {
        // Ends the prompt line, so that a terminal's next line starts clean.
        out << '\n' << std::flush;
        err << (r == Leitura::fim ? "dados: a entrada terminou antes de todas as respostas\n"
                                  : "dados: erro ao ler a entrada\n");
    }
    err.flush();
    return 1;
}

}  // namespace

int dados(std::istream& in, std::ostream& out, std::ostream& err)
{
    in.unsetf(std::ios::basefield);  // the base follows the digits: 010 is 8, 0x32 is 50

    int n = 0;
    Leitura r = perguntar(
        in, out, [&] { out << "Entre com o numero de lan\347amentos:\t"; }, 1, 50, n);
    if (r != Leitura::ok) {
        return falha(r, out, err);
    }

    int dado[50];
    for (int i = 0; i < n; ++i) {
        int x = 0;
        r = perguntar(
            in, out, [&] { out << "Entre com o resultado do lance  " << i + 1 << ":\t"; }, 0, 6, x);
        if (r != Leitura::ok) {
            return falha(r, out, err);
        }
        dado[i] = x;
    }

    // A result may be 6, so the table has a counter for it too; its line is
    // shown only when a 6 came out.
    int cont[7] = {};
    for (int i = 0; i < n; ++i) {
        ++cont[dado[i]];
    }
    for (int i = 0; i <= 6; ++i) {
        if (i < 6 || cont[i] > 0) {
            out << "Valor  " << i << " saiu:\t" << cont[i] << " vezes\n";
        }
    }
    if (!out.flush()) {
        return falha(Leitura::erro_saida, out, err);
    }
    return 0;
}
