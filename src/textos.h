// SPDX-License-Identifier: MIT
// Every word the user reads, in ISO 8859-1: the prompts, the report's
// pieces, the messages and their causes, and a console window's last line.
// The dialogue and the platform files decide when each is said; this file
// says what. The numbers between the pieces are written in decimal.
#pragma once

#include <stddef.h>

#include "es/es.h"

namespace textos {

constexpr char contagem[] = "Entre com o numero de lan\347amentos:\t";
constexpr char lance[] = "Entre com o resultado do lance  ";  // then the throw's number
constexpr char depois_do_lance[] = ":\t";

// Each report line: valor, the value, saiu, its count, vezes.
constexpr char valor[] = "Valor  ";
constexpr char saiu[] = " saiu:\t";
constexpr char vezes[] = " vezes\n";

constexpr char fim_da_entrada[] = "dados: a entrada terminou antes de todas as respostas\n";
constexpr char erro_de_leitura[] = "dados: erro ao ler a entrada: ";
constexpr char erro_de_escrita[] = "dados: erro ao escrever na sa\355da: ";
constexpr char erro_de_sistema[] = "erro de sistema ";  // then the system's number

// A console window made for the run alone asks this before it closes.
constexpr char fechar_janela[] = "Pressione Enter para fechar a janela.\n";

// What each Causa says, after the colon: texto of standard input, and of
// standard output too unless da_saida says it there. nenhuma and outra have
// no words: the system's number stands in. The words are held in place, not
// pointed to, so that a static PIE has no pointer to relocate as it starts.
struct Palavras {
    Causa causa;  // the row's own, so that a row out of place is found
    char texto[56];
    char da_saida[56] = {};  // empty where the output is told as the input
};
constexpr Palavras causas[] = {
    {Causa::nenhuma, ""},
    {Causa::diretorio, "\351 um diret\363rio"},
    {Causa::descritor, "n\343o est\341 aberta para leitura", "n\343o est\341 aberta para escrita"},
    {Causa::entrada_saida, "erro de entrada/sa\355da no dispositivo"},
    {Causa::espaco, "n\343o h\341 espa\347o no dispositivo"},
    {Causa::grande, "o arquivo excedeu o tamanho m\341ximo permitido"},
    {Causa::cota, "a cota de disco foi excedida"},
    {Causa::permissao, "permiss\343o negada"},
    {Causa::argumento, "opera\347\343o inv\341lida na entrada padr\343o",
     "opera\347\343o inv\341lida na sa\355da padr\343o"},
    {Causa::dispositivo, "o dispositivo n\343o existe ou n\343o responde"},
    {Causa::somente_leitura, "o sistema de arquivos s\363 permite leitura"},
    {Causa::indisponivel, "est\341 em modo n\343o bloqueante e n\343o h\341 dados dispon\355veis",
     "est\341 em modo n\343o bloqueante e n\343o aceita dados agora"},
    {Causa::pipe, "o pipe foi fechado do outro lado"},
    {Causa::outra, ""},
};

constexpr size_t linhas = sizeof causas / sizeof causas[0];
constexpr bool cada_causa_no_seu_lugar()
{
    for (size_t k = 0; k < linhas; ++k) {
        if (causas[k].causa != static_cast<Causa>(k)) {
            return false;
        }
    }
    return true;
}
static_assert(linhas == static_cast<size_t>(Causa::outra) + 1, "one row for each Causa");
static_assert(cada_causa_no_seu_lugar(), "each row in the place of its Causa");

}  // namespace textos
