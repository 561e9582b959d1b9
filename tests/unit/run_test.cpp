// SPDX-License-Identifier: MIT
// Drives the run in-process through a double of its descriptors (dupla.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "brancos.h"
#include "dados.h"
#include "dupla.h"
#include "frases.h"
#include "leitor.h"
#include "mensagens.h"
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

Brancos brancos_de(const std::string& s)
{
    return brancos<Leitor::passo>(s.data());
}

int rodar(Dupla& d)
{
    Es es = d.es();
    return dados(es);
}

// The typical run's bytes, shared with the end-to-end table.
std::string exemplo(const std::string& nome)
{
    std::ifstream f(std::string(DADOS_EXEMPLOS) + "/" + nome, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return bytes.str();
}

// Every read comes once all that was asked so far is written: in the
// typical run, one prompt for each answer whose line end has been read,
// and the prompt after it.
TEST(Rodada, CadaLeituraVemDepoisDeTodasAsPerguntasAteAli)
{
    const std::string perguntas[] = {contagem(), contagem(), lance(1), lance(2),
                                     lance(2),   lance(3),   lance(4)};
    for (const std::size_t pedaco :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, Leitor::capacidade}) {
        Dupla d;
        d.entrada = exemplo("tipica.in");
        d.pedaco = pedaco;

        EXPECT_EQ(rodar(d), 0);
        EXPECT_EQ(d.saida, exemplo("tipica.out"));
        EXPECT_EQ(d.erro, "");
        for (std::size_t k = 0; k < d.saida_a_cada_leitura.size(); ++k) {
            const std::string lido = d.entrada.substr(0, k * pedaco);
            const auto respostas = std::count(lido.begin(), lido.end(), '\n');
            std::string antes;
            for (std::ptrdiff_t p = 0; p <= respostas; ++p) {
                antes += perguntas[p];
            }
            EXPECT_EQ(d.saida.substr(0, d.saida_a_cada_leitura[k]), antes)
                << "read " << k + 1 << " of pieces of " << pedaco;
        }
    }
}

// One answer a read: each read comes just after the prompt it answers,
// with that prompt's own throw number, and nothing of the next one.
TEST(Rodada, CadaLeituraVemDepoisDaSuaPergunta)
{
    Dupla d;
    d.entrada = exemplo("tipica.in");
    d.pedacos = {2, 2, 2, 2, 2, 2, 2};  // "0\n", "4\n", ... one answer each
    const std::string perguntas[] = {contagem(), contagem(), lance(1), lance(2),
                                     lance(2),   lance(3),   lance(4)};

    EXPECT_EQ(rodar(d), 0);
    ASSERT_EQ(d.saida_a_cada_leitura.size(), 7U);
    std::string antes;
    for (std::size_t k = 0; k < 7; ++k) {
        antes += perguntas[k];
        EXPECT_EQ(d.saida.substr(0, d.saida_a_cada_leitura[k]), antes) << "read " << k + 1;
    }
}

// Output is written only where the run must wait for input, where the
// buffer is full, and at the end: from a file read whole, one write for the
// count prompt before the read, and one for all the rest.
TEST(Rodada, EscritasSaoTaoPoucasQuantoAsEsperasPermitem)
{
    const struct {
        std::string entrada;
        std::size_t pedaco;
        int escritas;
    } casos[] = {
        {"1\n4\n", Leitor::capacidade, 2},
        {exemplo("tipica.in"), Leitor::capacidade, 2},
        {exemplo("tipica.in"), 2, 8},    // a read for each answer, then the report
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
TEST(Rodada, BufferCheioEEscritoInteiro)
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

// Pieces of known length take the room to the buffer's last byte, and one
// that does not fit waits for a write of what came before it; in the small
// buffer, for the move to the large one, with no write.
TEST(Rodada, PedacosEnchemOBufferAteOUltimoByte)
{
    for (const std::size_t tamanho : {Saida::inicial, Saida::capacidade}) {
        for (const std::size_t sobra : {std::size_t{2}, std::size_t{3}}) {
            Dupla d;
            Es es = d.es();
            Saida saida(es, 1);
            const std::string antes(tamanho - sobra, 'x');
            saida.escrever_pedaco(antes.data(), antes.size());
            saida.escrever("abc");
            const std::vector<std::size_t> escritas = sobra == 2 && tamanho == Saida::capacidade
                                                          ? std::vector<std::size_t>{antes.size()}
                                                          : std::vector<std::size_t>{};
            EXPECT_EQ(d.bytes_a_cada_escrita, escritas) << sobra << " bytes of room in " << tamanho;
            EXPECT_TRUE(saida.descarregar());
            EXPECT_EQ(d.saida, antes + "abc") << sobra << " bytes of room in " << tamanho;
        }
    }
}

// Each write of the typical run in turn fails: what came before it stays,
// nothing is written after it, the input is not read on, and the message
// names the cause.
TEST(Rodada, EscritaQueFalhaEAUltima)
{
    const std::string tipica = exemplo("tipica.out");
    for (int k = 1; k <= 8; ++k) {
        Dupla d;
        d.entrada = exemplo("tipica.in");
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
TEST(Rodada, ErroDeLeituraParaARodadaEDizACausa)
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
         std::string(prometido::erro_de_leitura) + prometido::erro_de_sistema + "71\n"},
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
TEST(Rodada, CadaCausaTemSuasPalavras)
{
    const std::string numero = std::string(prometido::erro_de_leitura) + prometido::erro_de_sistema;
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
        escrita.entrada = exemplo("tipica.in");
        escrita.falha_desde = 1;
        escrita.erro_de_escrita = erro;
        EXPECT_EQ(rodar(escrita), 1);
        EXPECT_EQ(escrita.erro, palavras ? erro_de_escrita(c)
                                         : std::string(prometido::erro_de_escrita) +
                                               prometido::erro_de_sistema + "71\n");
    }
}

// After an early end or a read error the run ends the prompt line; when that
// write fails, both causes are told, the stop first.
TEST(Rodada, FimDeLinhaFinalQueFalhaEDito)
{
    for (const Resultado& erro : {Resultado{}, Resultado{0, Causa::entrada_saida, 5}}) {
        Dupla d;
        d.entrada = "2 1 ";
        d.erro_no_fim = erro;
        d.falha_desde = 3;  // the count prompt, the two result prompts, then the line end

        EXPECT_EQ(rodar(d), 1);
        EXPECT_EQ(d.saida, contagem() + lance(1) + lance(2));
        EXPECT_EQ(d.erro, (erro.causa == Causa::nenhuma ? std::string(prometido::fim_da_entrada)
                                                        : erro_de_leitura(Causa::entrada_saida)) +
                              erro_de_escrita(Causa::espaco));
    }
}

// The input's end leaves the prompt line ended where the terminal echoed a
// line end read since the last prompt; everywhere else the run ends it.
TEST(Rodada, FimDaEntradaTerminaALinhaSalvoOEco)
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
        EXPECT_EQ(d.erro, std::string(prometido::fim_da_entrada)) << caso.entrada;
    }
}

// The longest messages, the one of a stop and the one of the failed line
// end after it, arrive together and whole.
TEST(Rodada, MensagensMaisLongasChegamJuntas)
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
TEST(Rodada, EntradaNaoUsadaEDevolvida)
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
TEST(Rodada, BlocosEmCadaLugar)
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
TEST(Rodada, LeituraMaisCurtaNaoDeixaBytesVelhos)
{
    Dupla d;
    d.entrada = "00 0\nxyz 1 4\n";
    d.pedacos = {5, 2, 7};
    EXPECT_EQ(rodar(d), 0);
    // 00, 0 and xyz are refused; then a count of 1.
    EXPECT_EQ(d.saida.substr(0, 4 * contagem().size() + lance(1).size()),
              contagem() + contagem() + contagem() + contagem() + lance(1));
}

// A read of white space shorter than a full one before it: the search for
// the run's end stops at the last byte read, not in the old white bytes
// past it, which reach the buffer's end (under the sanitizers a read past
// the buffer fails the test).
TEST(Rodada, LeituraMaisCurtaDepoisDeUmaCheiaDeBrancos)
{
    Dupla d;
    d.entrada = "1" + std::string(Leitor::capacidade - 1, ' ') + std::string(3, ' ') + "4 ";
    d.pedacos = {Leitor::capacidade, 3};
    EXPECT_EQ(rodar(d), 0);
    EXPECT_EQ(d.saida, contagem() + lance(1) + linha_de(0, 0) + linha_de(1, 0) + linha_de(2, 0) +
                           linha_de(3, 0) + linha_de(4, 1) + linha_de(5, 0));
}

// The white-space step alone: the first byte that is not white, at each
// of the 16 places, whatever bytes follow it; and bytes that lie next to
// the white ones are not white.
TEST(Brancos, PrimeiroNaoBrancoEmCadaLugar)
{
    const std::string brancos = " \t\n\v\f\r";
    const char nao_brancos[] = {'\0', '\b',   '\x0e', '\x1f', '!',
                                '1',  '\x89', '\x8d', '\xa0', '\xff'};
    for (std::size_t lugar = 0; lugar <= 16; ++lugar) {
        for (const char c : nao_brancos) {
            std::string s;
            for (std::size_t k = 0; k < 16; ++k) {
                s += k < lugar ? brancos[k % brancos.size()] : k == lugar ? c : 'x';
            }
            EXPECT_EQ(primeiro_nao_branco(s.data()), lugar)
                << ::testing::PrintToString(s) << " at " << lugar;
        }
    }
}

// A block is all white only with every byte white, and has none only with
// no byte white: one byte of the other kind at any place changes it.
TEST(Brancos, BlocosTodosBrancosOuNenhum)
{
    constexpr std::size_t n = Leitor::passo;
    const std::string brancos(n, '\v');
    const std::string palavra(n, 'z');
    EXPECT_TRUE(brancos_de(brancos).todos);
    EXPECT_FALSE(brancos_de(brancos).nenhum);
    EXPECT_TRUE(brancos_de(palavra).nenhum);
    EXPECT_FALSE(brancos_de(palavra).todos);
    for (std::size_t lugar = 0; lugar < n; ++lugar) {
        std::string b = brancos;
        b[lugar] = '\x0e';
        std::string p = palavra;
        p[lugar] = '\t';
        EXPECT_FALSE(brancos_de(b).todos) << "at " << lugar;
        EXPECT_FALSE(brancos_de(p).nenhum) << "at " << lugar;
    }
}

// The reader alone: numero passes white space of every length up to three
// steps, at every place in the buffer, and stops at the number's first
// byte; descartar drops a word of every length and the one white byte that
// ends it, and nothing more.
TEST(Brancos, LeitorParaLogoDepoisDosBrancosOuDaPalavra)
{
    constexpr std::size_t passo = Leitor::passo;
    for (std::size_t antes = 0; antes < 20; ++antes) {
        for (std::size_t n = 1; n <= 3 * passo + 17; ++n) {
            for (const bool palavra : {false, true}) {
                const std::string corpo(n, palavra ? 'w' : '\t');
                Dupla d;
                d.entrada = std::string(antes, 'x') + " " + corpo + (palavra ? "\n 7  " : "7  ");
                Es es = d.es();
                Saida saida(es, 1);
                Leitor leitor(es, saida);
                int x = 0;
                if (antes > 0) {
                    ASSERT_EQ(leitor.numero(x), Leitor::Lido::invalido);
                    ASSERT_TRUE(leitor.descartar());  // the x's and the space
                }
                if (palavra) {
                    ASSERT_EQ(leitor.numero(x), Leitor::Lido::invalido);
                    ASSERT_TRUE(leitor.descartar());
                    EXPECT_EQ(d.lido - leitor.nao_usados(), antes + 1 + n + 1)
                        << "a word of " << n << " after " << antes;
                }
                ASSERT_EQ(leitor.numero(x), Leitor::Lido::numero);
                EXPECT_EQ(x, 7);
                EXPECT_EQ(leitor.nao_usados(), 2U)
                    << (palavra ? "a word" : "white space") << " of " << n << " after " << antes;
            }
        }
    }
}

// Two readers alive at once would share the one buffer: the second stops
// the process. One made after the first is gone is no second. (Under wine a
// trap is wine's debugger's to report, not the test's.)
#if !defined(_WIN32)
TEST(LeitorDeathTest, SegundoLeitorVivoParaOProcesso)
{
    Dupla d;
    d.entrada = "1 4";
    Es es = d.es();
    Saida saida(es, 1);
    {
        const Leitor primeiro(es, saida);
        EXPECT_DEATH(Leitor segundo(es, saida), "");
    }
    Leitor depois(es, saida);
    int x = 0;
    EXPECT_EQ(depois.numero(x), Leitor::Lido::numero);
}
#endif

// The mark at the start is skipped however the reads cut it; part of one,
// or one that is not first, is a word.
TEST(Rodada, MarcaDeOrdemEmQuaisquerPedacos)
{
    const std::string marca = "\xEF\xBB\xBF";
    const std::string um_quatro = lance(1) + linha_de(0, 0) + linha_de(1, 0) + linha_de(2, 0) +
                                  linha_de(3, 0) + linha_de(4, 1) + linha_de(5, 0);
    const struct {
        std::string entrada;
        std::string saida;
        std::size_t usados;
    } casos[] = {
        {marca + "1 4 resto", contagem() + um_quatro, 6},
        {marca + "1\r\n4\r\n", contagem() + um_quatro, 7},
        {marca.substr(0, 2) + " 1 4", contagem() + contagem() + um_quatro, 6},
        {marca.substr(0, 1) + " 1 4", contagem() + contagem() + um_quatro, 5},
        {marca + marca + " 1 4", contagem() + contagem() + um_quatro, 10},
        {marca, contagem() + "\n", 3},
        {marca.substr(0, 2), contagem() + contagem() + "\n", 2},
        {marca.substr(0, 1), contagem() + contagem() + "\n", 1},  // ends inside it
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return c.entrada; }));
    for (const auto& caso : casos) {
        for (const std::size_t pedaco : {std::size_t{1}, std::size_t{2}, Leitor::capacidade}) {
            Dupla d;
            d.entrada = caso.entrada;
            d.pedaco = pedaco;
            rodar(d);
            EXPECT_EQ(d.saida, caso.saida)
                << ::testing::PrintToString(caso.entrada) << ", pieces of " << pedaco;
            EXPECT_EQ(d.lido - d.devolvido, caso.usados)
                << ::testing::PrintToString(caso.entrada) << ", pieces of " << pedaco;
        }
    }
}

// Each byte as a UTF-16 code unit, after the mark: as PowerShell 5.1's ">"
// and Notepad's "Unicode" save a file (little-endian), or big-endian.
std::string utf16(const std::string& bytes, bool be = false, bool com_marca = true)
{
    std::string s = com_marca ? (be ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : bytes) {
        s += be ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return s;
}

// UTF-16 after its mark, however the reads cut the mark and the code units:
// each unit below 256 is that byte, any other a byte of a word, and so is
// an odd last byte; the bytes used are the input's, two a unit.
TEST(Rodada, Utf16EmQuaisquerPedacos)
{
    const std::string um_quatro = lance(1) + linha_de(0, 0) + linha_de(1, 0) + linha_de(2, 0) +
                                  linha_de(3, 0) + linha_de(4, 1) + linha_de(5, 0);
    // The typical run without its refused count of 0.
    const std::string tipica_saida = exemplo("tipica.out").substr(contagem().size());
    const std::string powershell = "4 3 7 3 5 0\r\n";
    const struct {
        std::string entrada;
        std::string saida;
        std::size_t usados;
        int status = 0;
    } casos[] = {
        {utf16(powershell), tipica_saida, 2 + 2 * 11},
        {utf16(powershell, true), tipica_saida, 2 + 2 * 11},
        {utf16("1 4 resto"), contagem() + um_quatro, 2 + 2 * 3},
        {utf16("1 4 resto", true), contagem() + um_quatro, 2 + 2 * 3},
        // A unit from 256 on is one unreadable word, with whatever follows it.
        {utf16("1 ") + "\x34\x01" + utf16(" 4", false, false), contagem() + lance(1) + um_quatro,
         2 + 2 * 5},
        {utf16("1 ", true) + "\x01\x34" + utf16(" 4", true, false),
         contagem() + lance(1) + um_quatro, 2 + 2 * 5},
        {utf16("1 4") + "\x20", contagem() + um_quatro, 2 + 2 * 3},  // an odd last byte
        {utf16("1 4") + "\x34", contagem() + um_quatro, 2 + 2 * 3},  // is a word, not a 4
        {utf16("1 x") + "\x20", contagem() + lance(1) + lance(1) + "\n", 2 + 2 * 3 + 1, 1},
        {utf16(""), contagem() + "\n", 2, 1},
        {utf16("") + "\x31", contagem() + contagem() + "\n", 3, 1},
        // A mark is looked for at the start only, and a UTF-8 one is a word here.
        {utf16("\xEF\xBB\xBF 1 4"), contagem() + contagem() + um_quatro, 2 + 2 * 7},
        {utf16("\xFF\xFE 1 4"), contagem() + contagem() + um_quatro, 2 + 2 * 6},
        {"1 \xFF\xFE 4 4", contagem() + lance(1) + um_quatro, 6},
        {"\xFF\xFF 1 4", contagem() + contagem() + um_quatro, 6},
        {"\xFE 1 4", contagem() + contagem() + um_quatro, 5},
        {"\xFF", contagem() + contagem() + "\n", 1, 1},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return c.entrada; }));
    for (const auto& caso : casos) {
        for (const std::size_t pedaco :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, Leitor::capacidade}) {
            Dupla d;
            d.entrada = caso.entrada;
            d.pedaco = pedaco;
            EXPECT_EQ(rodar(d), caso.status)
                << ::testing::PrintToString(caso.entrada) << ", pieces of " << pedaco;
            EXPECT_EQ(d.saida, caso.saida)
                << ::testing::PrintToString(caso.entrada) << ", pieces of " << pedaco;
            EXPECT_EQ(d.lido - d.devolvido, caso.usados)
                << ::testing::PrintToString(caso.entrada) << ", pieces of " << pedaco;
        }
    }
}

// A UTF-16 input longer than a read: each fill decodes half a buffer's
// worth of units, and a unit cut by a read's end, or a word or white space
// across fills, reads as in one piece.
TEST(Rodada, Utf16MaisLongoQueUmaLeitura)
{
    for (const std::size_t antes :
         {Leitor::capacidade / 2 - 3, Leitor::capacidade - 3, Leitor::capacidade + 1}) {
        for (const bool be : {false, true}) {
            Dupla d;
            d.entrada = utf16(std::string(antes, ' ') + "1 xyz 4 resto", be);
            EXPECT_EQ(rodar(d), 0) << antes << " spaces first";
            EXPECT_EQ(d.saida, contagem() + lance(1) + lance(1) + linha_de(0, 0) + linha_de(1, 0) +
                                   linha_de(2, 0) + linha_de(3, 0) + linha_de(4, 1) +
                                   linha_de(5, 0))
                << antes << " spaces first";
            EXPECT_EQ(d.lido - d.devolvido, 2 + 2 * (antes + 7)) << antes << " spaces first";
        }
    }
}

// A code unit from 256 on at each lane of the decoder's steps, whose low
// byte alone would read as a digit or white space: a word all the same.
TEST(Rodada, Utf16ForaDosBytesEmCadaLugar)
{
    const std::string um_quatro = lance(1) + linha_de(0, 0) + linha_de(1, 0) + linha_de(2, 0) +
                                  linha_de(3, 0) + linha_de(4, 1) + linha_de(5, 0);
    const unsigned unidades[] = {0x0131, 0x8031, 0xFF20, 0x010A};
    for (const bool be : {false, true}) {
        for (const unsigned u : unidades) {
            for (std::size_t lugar = 0; lugar < 40; ++lugar) {
                const char alto = static_cast<char>(u >> 8);
                const char baixo = static_cast<char>(u & 0xFF);
                Dupla d;
                d.entrada = utf16(std::string(lugar, ' '), be) +
                            (be ? std::string{alto, baixo} : std::string{baixo, alto}) +
                            utf16(" 1 4", be, false);
                EXPECT_EQ(rodar(d), 0);
                EXPECT_EQ(d.saida, contagem() + contagem() + um_quatro)
                    << "unit " << u << " after " << lugar << " spaces, big-endian " << be;
            }
        }
    }
}

// Once the write of a full buffer fails, no more answers are read: the
// input is left after the one answered before the failed question.
TEST(Rodada, EscritaQueFalhaComOBufferCheioParaDeUmaVez)
{
    // The buffer holds every prompt after the first that fits it whole.
    const std::size_t respondidas = 1 + Saida::capacidade / contagem().size();
    std::string entrada;
    for (std::size_t k = 0; k < respondidas + 10; ++k) {
        entrada += "99\n";
    }
    entrada += "1\n3\n";
    Dupla d;
    d.entrada = entrada;
    d.falha_desde = 2;  // the count prompt goes before the read; then the full buffer
    EXPECT_EQ(rodar(d), 1);
    EXPECT_EQ(d.escritas, 2);
    EXPECT_EQ(d.erro, erro_de_escrita(Causa::espaco));
    EXPECT_EQ(d.lido - d.devolvido, 3 * respondidas - 1);
}

// A piece longer than the buffer follows what waits, in a write of its
// own; where that write fails, the failure is kept; after a failed write
// it is not written at all.
TEST(Rodada, PedacoMaiorQueOBuffer)
{
    const std::string longo(3 * Saida::capacidade + 5, 'L');
    {
        Dupla d;
        d.falha_desde = 2;
        Es es = d.es();
        Saida saida(es, 1);
        saida.escrever("antes");
        saida.escrever_pedaco(longo.data(), longo.size());
        EXPECT_FALSE(saida.ok());
        EXPECT_EQ(saida.falha().causa, Causa::espaco);
        EXPECT_EQ(d.saida, "antes");
    }
    for (const bool falha : {false, true}) {
        Dupla d;
        d.falha_desde = falha ? 1 : 0;
        Es es = d.es();
        Saida saida(es, 1);
        saida.escrever("antes");
        if (falha) {
            EXPECT_FALSE(saida.descarregar());
        }
        saida.escrever_pedaco(longo.data(), longo.size());
        saida.escrever("depois");
        EXPECT_EQ(saida.descarregar(), !falha);
        if (falha) {
            EXPECT_EQ(d.escritas, 1);
            EXPECT_EQ(d.saida, "");
        } else {
            EXPECT_EQ(d.bytes_a_cada_escrita, (std::vector<std::size_t>{5, longo.size(), 6}));
            EXPECT_EQ(d.saida, "antes" + longo + "depois");
        }
    }
}

// The output waits in a small buffer first and moves to the large one, with
// no write, once a piece would not fit the small one: the writes are those
// of the large buffer alone, whichever buffer the bytes waited in. Each
// byte of the pieces is its place in the output, so that a byte lost or
// moved shows; the large buffer is left as it was set while the small one
// held everything, and after a failed write nothing moves to it.
TEST(Rodada, SaidaPassaDoBufferPequenoAoGrandeSemEscrever)
{
    constexpr std::size_t p = Saida::inicial;
    constexpr std::size_t n = Saida::capacidade;
    constexpr std::size_t descarga = 0;  // a flush, in the place of a piece
    const struct {
        const char* nome;
        std::vector<std::size_t> passos;  // then the last flush
        std::vector<std::size_t> escritas;
        int falha_desde;
        bool no_grande;
    } casos[] = {
        {"a piece that fills the small buffer", {p}, {p}, 0, false},
        {"one byte more", {p, 1}, {p + 1}, 0, true},
        {"a first piece larger than the small buffer", {p + 1}, {p + 1}, 0, true},
        {"a flush while small, then the small buffer filled again",
         {p - 1, descarga, 1, p - 1},
         {p - 1, p},
         0,
         false},
        {"a piece larger than the large buffer while small",
         {5, n + 1, 3},
         {5, n + 1, 3},
         0,
         false},
        {"the large buffer filled after the move, then one byte more",
         {p + 1, n - p - 1, 1},
         {n, 1},
         0,
         true},
        {"a failed write while small, then more than the small buffer holds",
         {5, descarga, p, 1, n + 1},
         {5},
         1,
         false},
        {"a failed write after the move", {p + 1, descarga, p, 1, n + 1}, {p + 1}, 1, true},
        {"a failed write of a piece larger than the large buffer, while small",
         {5, n + 1, p, 1},
         {5, n + 1},
         2,
         false},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return std::string(c.nome); }));
    for (const auto& caso : casos) {
        std::memset(memoria_da_saida, '*', sizeof memoria_da_saida);
        Dupla d;
        d.falha_desde = caso.falha_desde;
        Es es = d.es();
        Saida saida(es, 1);
        std::string esperada;
        for (const std::size_t passo : caso.passos) {
            if (passo == descarga) {
                saida.descarregar();
                continue;
            }
            std::string pedaco;
            for (std::size_t k = 0; k < passo; ++k) {
                pedaco += static_cast<char>('A' + (esperada.size() + k) % 53);
            }
            saida.escrever_pedaco(pedaco.data(), pedaco.size());
            esperada += pedaco;
        }
        EXPECT_EQ(saida.descarregar(), caso.falha_desde == 0) << caso.nome;
        EXPECT_EQ(d.bytes_a_cada_escrita, caso.escritas) << caso.nome;
        EXPECT_EQ(d.escritas_depois_da_falha, 0) << caso.nome;
        if (caso.falha_desde == 0) {
            EXPECT_TRUE(d.saida == esperada) << caso.nome;
        }
        const bool intacto = std::all_of(std::begin(memoria_da_saida), std::end(memoria_da_saida),
                                         [](char c) { return c == '*'; });
        EXPECT_EQ(!intacto, caso.no_grande) << caso.nome;
    }
}

// The small buffer holds a whole run of 50 throws read at once, the
// longest without a refused answer, with a 6 among them: a run of at most
// 50 throws never touches the large buffer. One refused answer more, with
// the prompts of a run that refused thousands, moves it.
TEST(Rodada, RodadaCurtaNaoTocaOBufferGrande)
{
    std::string cinquenta = "50\n";
    for (int k = 0; k < 50; ++k) {
        cinquenta += std::to_string(k % 7) + "\n";
    }
    for (const int recusadas : {0, 10000}) {
        std::memset(memoria_da_saida, '*', sizeof memoria_da_saida);
        Dupla d;
        for (int k = 0; k < recusadas; ++k) {
            d.entrada += "51\n";
        }
        d.entrada += cinquenta;
        EXPECT_EQ(rodar(d), 0) << recusadas;
        const bool intacto = std::all_of(std::begin(memoria_da_saida), std::end(memoria_da_saida),
                                         [](char c) { return c == '*'; });
        EXPECT_EQ(intacto, recusadas == 0) << recusadas;
    }
}

}  // namespace
