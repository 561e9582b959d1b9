// SPDX-License-Identifier: MIT
// Drives the run in-process through a double of its descriptors (dupla.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "dados.h"
#include "dupla.h"
#include "frases.h"
#include "leitor.h"
#include "saida.h"
#include "tabela.h"

namespace {

std::string juntar(std::initializer_list<std::string> partes)
{
    std::string s;
    for (const std::string& parte : partes) {
        s += parte;
    }
    return s;
}

int rodar(Dupla& d)
{
    Es es = d.es();
    return dados(es);
}

// The typical run's bytes, shared with the end-to-end table.
std::string fixture(const std::string& nome)
{
    std::ifstream f(std::string(DADOS_FIXTURES) + "/" + nome, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return bytes.str();
}

// Every read comes once all that was asked so far is written: in the
// typical run, one prompt for each answer whose line end has been read,
// and the prompt after it.
TEST(Run, EveryReadComesAfterAllThePromptsSoFar)
{
    const std::string prompts[] = {contagem(), contagem(), lance(1), lance(2),
                                   lance(2),   lance(3),   lance(4)};
    for (const std::size_t pedaco :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, Leitor::capacidade}) {
        Dupla d;
        d.entrada = fixture("tipica.in");
        d.pedaco = pedaco;

        EXPECT_EQ(rodar(d), 0);
        EXPECT_EQ(d.saida, fixture("tipica.out"));
        EXPECT_EQ(d.erro, "");
        for (std::size_t k = 0; k < d.saida_a_cada_leitura.size(); ++k) {
            const std::string lido = d.entrada.substr(0, k * pedaco);
            const auto respostas = std::count(lido.begin(), lido.end(), '\n');
            std::string antes;
            for (std::ptrdiff_t p = 0; p <= respostas; ++p) {
                antes += prompts[p];
            }
            EXPECT_EQ(d.saida.substr(0, d.saida_a_cada_leitura[k]), antes)
                << "read " << k + 1 << " of pieces of " << pedaco;
        }
    }
}

// One answer a read: each read comes just after the prompt it answers,
// with that prompt's own throw number, and nothing of the next one.
TEST(Run, EachReadComesAfterItsOwnPrompt)
{
    Dupla d;
    d.entrada = fixture("tipica.in");
    d.pedacos = {2, 2, 2, 2, 2, 2, 2};  // "0\n", "4\n", ... one answer each
    const std::string prompts[] = {contagem(), contagem(), lance(1), lance(2),
                                   lance(2),   lance(3),   lance(4)};

    EXPECT_EQ(rodar(d), 0);
    ASSERT_EQ(d.saida_a_cada_leitura.size(), 7U);
    std::string antes;
    for (std::size_t k = 0; k < 7; ++k) {
        antes += prompts[k];
        EXPECT_EQ(d.saida.substr(0, d.saida_a_cada_leitura[k]), antes) << "read " << k + 1;
    }
}

// Output is written only where the run must wait for input, where the
// buffer is full, and at the end: from a file read whole, one write for the
// count prompt before the read, and one for all the rest.
TEST(Run, WritesAreAsFewAsTheWaitsAllow)
{
    const struct {
        std::string entrada;
        std::size_t pedaco;
        int escritas;
    } casos[] = {
        {"1\n4\n", Leitor::capacidade, 2},
        {fixture("tipica.in"), Leitor::capacidade, 2},
        {fixture("tipica.in"), 2, 8},    // a read for each answer, then the report
        {"2 1", Leitor::capacidade, 3},  // the read that finds the end waits too
        {"1\n4\n", 1, 3},                // the reads that only end an answer write nothing
    };
    ASSERT_TRUE(
        tabela_valida(casos, [](const auto& c) { return std::make_pair(c.entrada, c.pedaco); }));
    for (const auto& caso : casos) {
        Dupla d;
        d.entrada = caso.entrada;
        d.pedaco = caso.pedaco;
        rodar(d);
        EXPECT_EQ(d.escritas, caso.escritas) << ::testing::PrintToString(caso.entrada);
    }

    // 10,000 refused answers: each write that no read follows fills the
    // buffer but for less than one prompt.
    Dupla d;
    for (int k = 0; k < 10000; ++k) {
        d.entrada += "0\n";
    }
    d.entrada += "1 4\n";
    EXPECT_EQ(rodar(d), 0);
    EXPECT_EQ(d.saida.size(), 10001 * contagem().size() + lance(1).size() +
                                  std::size_t{6} * 23);  // six lines of 23 bytes
    const auto& antes_de_ler = d.escritas_a_cada_leitura;
    const std::vector<std::size_t>& bytes = d.bytes_a_cada_escrita;
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k) {
        const int escrita = static_cast<int>(k) + 1;
        if (std::find(antes_de_ler.begin(), antes_de_ler.end(), escrita) == antes_de_ler.end()) {
            EXPECT_GT(bytes[k] + contagem().size(), Saida::capacidade) << "write " << escrita;
        }
    }
    EXPECT_LE(d.escritas, 2000);
}

// A buffer filled to its last byte waits for the next byte, or a flush,
// and goes in one write: filling it exactly is no reason to write.
TEST(Run, FullBufferIsWrittenWhole)
{
    Dupla d;
    Es es = d.es();
    Saida saida(es, 1);
    const std::string metade(Saida::capacidade / 2, 'x');
    saida.escrever_pedaco(metade.data(), metade.size());
    saida.escrever_pedaco(metade.data(), metade.size());
    EXPECT_EQ(d.escritas, 0);
    saida.escrever_pedaco("y", 1);
    EXPECT_EQ(d.bytes_a_cada_escrita, std::vector<std::size_t>{Saida::capacidade});
    EXPECT_TRUE(saida.descarregar());
    EXPECT_EQ(d.saida, metade + metade + "y");
}

// Each write of the typical run in turn fails: what came before it stays,
// nothing is written after it, the input is not read on, and the message
// names the cause.
TEST(Run, FailedWriteIsTheLastWrite)
{
    const std::string tipica = fixture("tipica.out");
    for (int k = 1; k <= 8; ++k) {
        Dupla d;
        d.entrada = fixture("tipica.in");
        d.pedaco = 2;
        d.falha_desde = k;

        EXPECT_EQ(rodar(d), 1) << "write " << k;
        EXPECT_EQ(d.escritas, k) << "write " << k;
        EXPECT_EQ(d.escritas_depois_da_falha, 0) << "write " << k;
        for (const int antes : d.escritas_a_cada_leitura) {
            EXPECT_LT(antes, k) << "a read after the failed write " << k;
        }
        EXPECT_EQ(tipica.compare(0, d.saida.size(), d.saida), 0) << "write " << k;
        EXPECT_EQ(d.erro, erro_de_escrita(Causa::espaco)) << "write " << k;
    }
}

// A read error stops the run at once, wherever it is met: inside a number
// (which may have been cut short), in white space, or while an unreadable
// word is dropped, which an end of input would have ended.
TEST(Run, ReadErrorStopsTheRunAndNamesItsCause)
{
    const struct {
        const char* entrada;
        std::string saida;
        Resultado erro;
        std::string mensagem;
    } casos[] = {
        {"",
         contagem() + "\n",
         {0, Causa::entrada_saida, 5},
         erro_de_leitura(Causa::entrada_saida)},
        {"2 1 3",
         contagem() + lance(1) + lance(2) + "\n",
         {0, Causa::entrada_saida, 5},
         erro_de_leitura(Causa::entrada_saida)},
        {"2 1 -",
         contagem() + lance(1) + lance(2) + "\n",
         {0, Causa::entrada_saida, 5},
         erro_de_leitura(Causa::entrada_saida)},
        {"2 1 x",
         contagem() + lance(1) + lance(2) + "\n",
         {0, Causa::entrada_saida, 5},
         erro_de_leitura(Causa::entrada_saida)},
        {"2 1 ",
         contagem() + lance(1) + lance(2) + "\n",
         {0, Causa::diretorio, 21},
         erro_de_leitura(Causa::diretorio)},
        {"2 1 ",
         contagem() + lance(1) + lance(2) + "\n",
         {0, Causa::outra, 71},
         std::string(textos::erro_de_leitura) + textos::erro_de_sistema + "71\n"},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) {
        return std::make_tuple(std::string(c.entrada), c.erro.causa, c.erro.codigo);
    }));
    for (const auto& caso : casos) {
        Dupla d;
        d.entrada = caso.entrada;
        d.pedaco = 1;
        d.erro_no_fim = caso.erro;

        EXPECT_EQ(rodar(d), 1) << caso.entrada;
        EXPECT_EQ(d.saida, caso.saida) << caso.entrada;
        EXPECT_EQ(d.erro, caso.mensagem) << caso.entrada;
    }
}

// Every cause, as standard input's and as standard output's: its own words
// after the colon, said of no other cause; the system's number for a cause
// that has none, as wide as a Windows error number of 32 bits can be.
TEST(Run, EveryCauseHasItsWords)
{
    const std::string numero = std::string(textos::erro_de_leitura) + textos::erro_de_sistema;
    Dupla larga;
    larga.entrada = "2 1 ";
    larga.erro_no_fim = {0, Causa::outra, -1};
    EXPECT_EQ(rodar(larga), 1);
    EXPECT_EQ(larga.erro, numero + "4294967295\n");

    std::set<std::string> de_leitura;
    std::set<std::string> de_escrita;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(Causa::outra); ++k) {
        const auto c = static_cast<Causa>(k);
        const bool palavras = c != Causa::outra;
        if (palavras) {
            EXPECT_GT(causa(c, true).size(), 1U) << "cause " << k;
            EXPECT_TRUE(de_leitura.insert(causa(c, true)).second) << causa(c, true);
            EXPECT_TRUE(de_escrita.insert(causa(c, false)).second) << causa(c, false);
        }
        const Resultado erro{0, c, 71};
        Dupla leitura;
        leitura.entrada = "2 1 ";
        leitura.erro_no_fim = erro;
        EXPECT_EQ(rodar(leitura), 1);
        EXPECT_EQ(leitura.erro, palavras ? erro_de_leitura(c) : numero + "71\n");

        Dupla escrita;
        escrita.entrada = fixture("tipica.in");
        escrita.falha_desde = 1;
        escrita.erro_de_escrita = erro;
        EXPECT_EQ(rodar(escrita), 1);
        EXPECT_EQ(escrita.erro, palavras ? erro_de_escrita(c)
                                         : std::string(textos::erro_de_escrita) +
                                               textos::erro_de_sistema + "71\n");
    }
}

// After an early end or a read error the run ends the prompt line; when that
// write fails, both causes are told, the stop first.
TEST(Run, FailedClosingLineEndIsReported)
{
    for (const Resultado& erro : {Resultado{}, Resultado{0, Causa::entrada_saida, 5}}) {
        Dupla d;
        d.entrada = "2 1 ";
        d.erro_no_fim = erro;
        d.falha_desde = 3;  // the count prompt, the two result prompts, then the line end

        EXPECT_EQ(rodar(d), 1);
        EXPECT_EQ(d.saida, contagem() + lance(1) + lance(2));
        EXPECT_EQ(d.erro, (erro.causa == Causa::nenhuma ? std::string(textos::fim_da_entrada)
                                                        : erro_de_leitura(Causa::entrada_saida)) +
                              erro_de_escrita(Causa::espaco));
    }
}

// The input's end leaves the prompt line ended where the terminal echoed a
// line end read since the last prompt; everywhere else the run ends it.
TEST(Run, EndOfInputEndsThePromptLineUnlessEchoed)
{
    const struct {
        const char* entrada;
        std::vector<std::size_t> pedacos;
        bool eco;
        bool fim_de_linha;
    } casos[] = {
        {"2\n1\n\n", {2, 2, 1}, true, true},   // Enter on an empty answer, then the end
        {"2\n1\n\n", {2, 2, 1}, false, true},  // the same from a file or a pipe
        {"2\n1\nx", {2, 2, 1}, true, false},   // a word half-typed
        {"2 1\n", {4}, true, false},           // the line end came before the last prompt
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) {
        return std::make_tuple(std::string(c.entrada), c.pedacos, c.eco);
    }));
    for (const auto& caso : casos) {
        Dupla d;
        d.entrada = caso.entrada;
        d.pedacos = caso.pedacos;
        d.eco = caso.eco;

        EXPECT_EQ(rodar(d), 1);
        const bool terminada = caso.eco && caso.fim_de_linha;
        const std::string perguntas =
            contagem() + lance(1) + lance(2) + (caso.entrada[4] == 'x' ? lance(2) : "");
        EXPECT_EQ(d.saida, perguntas + (terminada ? "" : "\n")) << caso.entrada;
        EXPECT_EQ(d.perguntado_fim_de_linha, caso.fim_de_linha) << caso.entrada;
        EXPECT_EQ(d.erro, std::string(textos::fim_da_entrada)) << caso.entrada;
    }
}

// The longest messages, the one of a stop and the one of the failed line
// end after it, arrive together and whole.
TEST(Run, LongestMessagesArriveTogether)
{
    Dupla d;
    d.entrada = "2 1 ";
    d.erro_no_fim = {0, Causa::indisponivel, 11};
    d.falha_desde = 3;  // the count prompt, the two result prompts, then the line end
    d.erro_de_escrita = {0, Causa::indisponivel, 11};

    EXPECT_EQ(rodar(d), 1);
    EXPECT_EQ(d.erro, erro_de_leitura(Causa::indisponivel) + erro_de_escrita(Causa::indisponivel));
}

// The bytes read ahead and not used are handed back, so that whoever reads
// the input next starts right after the last answer, whatever the pieces.
TEST(Run, UnusedInputIsHandedBack)
{
    const struct {
        const char* entrada;
        std::size_t usados;
        int falha_desde;
        bool erro_no_fim = false;  // the read after the input fails
    } casos[] = {
        {"1 4 resto\n", 3, 0},  // what follows the last answer is left
        {"1 4\n", 3, 0},        // and its line end
        {"1 x 4 resto", 5, 0},  // a dropped word is used
        {"1 4 resto", 0, 1},    // the first prompt fails, before any read: nothing is used
        {"1 xyz", 5, 0, true},  // the read fails inside the word being dropped
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) {
        return std::make_tuple(std::string(c.entrada), c.falha_desde, c.erro_no_fim);
    }));
    for (const auto& caso : casos) {
        for (const std::size_t pedaco : {std::size_t{1}, std::size_t{4}, Leitor::capacidade}) {
            Dupla d;
            d.entrada = caso.entrada;
            d.pedaco = pedaco;
            d.falha_desde = caso.falha_desde;
            if (caso.erro_no_fim) {
                d.erro_no_fim = {0, Causa::entrada_saida, 5};
            }

            rodar(d);
            EXPECT_EQ(d.lido - d.devolvido, caso.usados)
                << caso.entrada << ", pieces of " << pedaco;
        }
    }
}

// White space and words at each place of a block inside one read: runs of
// each make-up around a number and a word, of 16 to 48 bytes (within a
// block and across the vectors of 16 it is made of) and of about one and
// two blocks (across a block's end).
// First a count of 0 (as many zeros as it takes to end it at each place),
// refused; then, between the runs, a count of 1 and a result of 4.
TEST(Run, BlocksAtEveryPlace)
{
    const std::string feitios[] = {" ", "\t\n", " \t\r\n\v\f"};
    const std::string relatorio = lance(1) + linha_de(0, 0) + linha_de(1, 0) + linha_de(2, 0) +
                                  linha_de(3, 0) + linha_de(4, 1) + linha_de(5, 0);
    int casos = 0;
    constexpr std::size_t passo = Leitor::passo;
    std::vector<std::size_t> comprimentos;
    for (const std::size_t centro : {std::size_t{32}, passo, 2 * passo}) {
        for (std::size_t n = centro - 16; n <= centro + 16; ++n) {
            comprimentos.push_back(n);
        }
    }
    ASSERT_TRUE(tabela_valida(feitios, [](const std::string& f) { return f; }));
    ASSERT_TRUE(tabela_valida(comprimentos, [](std::size_t n) { return n; }));
    for (std::size_t lugar = 0; lugar < passo; ++lugar) {
        for (const std::size_t n : comprimentos) {
            for (const std::string& feitio : feitios) {
                std::string b;
                for (std::size_t k = 0; k < n; ++k) {
                    b += feitio[k % feitio.size()];
                }
                const std::string zeros(lugar + 1, '0');
                const std::string palavra(n - 15, 'z');
                const struct {
                    std::string entrada;
                    int contagens;
                } depois[] = {
                    {juntar({zeros, b, "1", b, "4", b}), 2},
                    {juntar({zeros, b, palavra, b, "1", b, "4", b}), 3},
                    {juntar({zeros, " ", palavra, " 1", b, "4"}), 3},
                    {juntar({zeros, " ", palavra, " ", std::string(passo - 2, 'z'), b, "1 4"}), 4},
                };
                ASSERT_TRUE(tabela_valida(depois, [](const auto& c) { return c.entrada; }));
                for (const auto& caso : depois) {
                    Dupla d;
                    d.entrada = caso.entrada;
                    rodar(d);
                    std::string esperado;
                    for (int k = 0; k < caso.contagens; ++k) {
                        esperado += contagem();
                    }
                    ASSERT_EQ(d.saida, esperado + relatorio)
                        << "at place " << lugar << ", " << n
                        << " bytes of white space: " << ::testing::PrintToString(caso.entrada);
                    ++casos;
                }
            }
        }
    }
    EXPECT_EQ(casos, static_cast<int>(passo * comprimentos.size() * 3 * 4));
}

// A read shorter than one before it leaves that one's bytes past its end:
// the reader must never take them for input.
TEST(Run, ShorterReadLeavesNoOldBytes)
{
    Dupla d;
    d.entrada = "00 0\nxyz 1 4\n";
    d.pedacos = {5, 2, 7};
    EXPECT_EQ(rodar(d), 0);
    // 00, 0 and xyz are refused; then a count of 1.
    EXPECT_EQ(d.saida.substr(0, 4 * contagem().size() + lance(1).size()),
              contagem() + contagem() + contagem() + contagem() + lance(1));
}

}  // namespace
