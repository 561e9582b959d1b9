// SPDX-License-Identifier: MIT
#include "dados.h"

#include <limits.h>
#include <string.h>

#include "leitor.h"
#include "saida.h"
#include "textos.h"

// The program's own sources need only the C library's headers, so that
// they build against any C library; an int is the 32 bits it reads.
static_assert(INT_MAX == 2147483647, "int is 32 bits");

namespace {

constexpr int lances = 50;  // the room in the table of results, and so the largest count
constexpr int valores = 7;  // the results accepted, 0 to 6

// The messages of a stop (the cause of the stop, then that of a failed
// write, each cause with its line end within the room of a cause) go to
// standard error in one write, from a buffer of their own on the stack:
// standard output's still holds what waits to be written before them.
constexpr size_t mensagens = sizeof textos::erro_de_leitura + sizeof textos::erro_de_escrita +
                             2 * sizeof textos::Palavras::texto;
using Erro = SaidaDe<mensagens>;
static_assert(sizeof textos::fim_da_entrada <=
                  sizeof textos::erro_de_leitura + sizeof textos::Palavras::texto,
              "the end of input's message is no longer than a read error's");
static_assert(sizeof textos::erro_de_sistema + 10 <= sizeof textos::Palavras::texto,
              "the system's number, of 10 digits at most, fits the room of a cause");

// The cause in plain words, after the message's beginning; where it
// matters, what is said of standard input differs from what is said of the
// output.
void escrever_causa(Erro& erro, const Resultado& r, bool entrada)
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
// message follows all that was said before it. Out of line, so that
// standard error's buffer is in a frame of its own, below the run's only on
// a run that stops, and not in the frame that every run's calls go below.
[[gnu::noinline]] int parar(Parada p, Saida& saida, const Leitor& leitor, Es& es)
{
    Erro erro(es, 2);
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
