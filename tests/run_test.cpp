// SPDX-License-Identifier: MIT
// Drives the run in-process on streams that have no tie, as the fuzzer does,
// and watches when output reaches its destination relative to each read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "dados.h"

namespace {

// Output kept in a buffer until the stream flushes it; every sync from the
// given one on (counting from 1) can be made to fail.
class Saida : public std::streambuf {
public:
    explicit Saida(int falha_desde = 0) : falha_desde_(falha_desde)
    {
        setp(buf_, buf_ + sizeof buf_);
    }

    bool pendente() const { return pptr() != pbase(); }
    const std::string& entregue() const { return entregue_; }

protected:
    int sync() override
    {
        if (++syncs_ >= falha_desde_ && falha_desde_ > 0) {
            return -1;
        }
        entregue_.append(pbase(), pptr());
        setp(buf_, buf_ + sizeof buf_);
        return 0;
    }
    int_type overflow(int_type c) override
    {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            sputc(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }

private:
    int falha_desde_;
    int syncs_ = 0;
    char buf_[4096];
    std::string entregue_;
};

// Input handed out one byte at a time, noting at each read whether output was
// still waiting in the buffer. Past the text it can fail as a file buffer
// does on a read error, by throwing.
class Entrada : public std::streambuf {
public:
    Entrada(std::string texto, const Saida& saida, bool erro_no_fim = false)
        : texto_(std::move(texto)), saida_(saida), erro_no_fim_(erro_no_fim)
    {
    }

    int leituras = 0;
    int leituras_com_saida_pendente = 0;

protected:
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            ++leituras;
            if (saida_.pendente()) {
                ++leituras_com_saida_pendente;
            }
            if (pos_ == texto_.size()) {
                if (erro_no_fim_) {
                    throw std::ios_base::failure("erro de leitura");
                }
                return traits_type::eof();
            }
            setg(&texto_[pos_], &texto_[pos_], &texto_[pos_] + 1);
            ++pos_;
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string texto_;
    std::size_t pos_ = 0;
    const Saida& saida_;
    bool erro_no_fim_;
};

// The typical run's bytes, shared with the end-to-end table.
std::string fixture(const std::string& nome)
{
    std::ifstream f(std::string(DADOS_FIXTURES) + "/" + nome, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return bytes.str();
}

TEST(Run, EveryReadFindsThePromptAlreadyFlushed)
{
    Saida saida;
    Entrada entrada(fixture("tipica.in"), saida);
    std::istream in(&entrada);
    std::ostream out(&saida);
    std::ostringstream err;

    EXPECT_EQ(dados(in, out, err), 0);
    EXPECT_EQ(saida.entregue(), fixture("tipica.out"));
    EXPECT_FALSE(saida.pendente());
    EXPECT_EQ(err.str(), "");
    EXPECT_GT(entrada.leituras, 7);
    EXPECT_EQ(entrada.leituras_com_saida_pendente, 0);
}

TEST(Run, FailedFlushStopsBeforeAnyRead)
{
    Saida saida(1);
    Entrada entrada(fixture("tipica.in"), saida);
    std::istream in(&entrada);
    std::ostream out(&saida);
    std::ostringstream err;

    EXPECT_EQ(dados(in, out, err), 1);
    EXPECT_EQ(entrada.leituras, 0);
    EXPECT_EQ(err.str(), "dados: erro ao escrever na sa\355da\n");
}

TEST(Run, FailedFlushOfTheReportAloneIsAFailure)
{
    const std::string tipica = fixture("tipica.out");
    const std::string prompts = tipica.substr(0, tipica.find("Valor"));
    Saida saida(8);  // the seven prompts are delivered, the report is not
    Entrada entrada(fixture("tipica.in"), saida);
    std::istream in(&entrada);
    std::ostream out(&saida);
    std::ostringstream err;

    EXPECT_EQ(dados(in, out, err), 1);
    EXPECT_EQ(saida.entregue(), prompts);
    EXPECT_EQ(err.str(), "dados: erro ao escrever na sa\355da\n");
}

// A read error stops the run; met inside a number it stops it at once, since
// the number may have been cut short, and met while dropping an unreadable
// word it lets the question be asked once more, as an end of input does.
TEST(Run, ReadErrorStopsTheRun)
{
    const std::string contagem = "Entre com o numero de lan\347amentos:\t";
    const std::string lance1 = "Entre com o resultado do lance  1:\t";
    const std::string lance2 = "Entre com o resultado do lance  2:\t";
    const struct {
        const char* entrada;
        std::string saida;
    } casos[] = {
        {"", contagem + "\n"},
        {"2 1 3", contagem + lance1 + lance2 + "\n"},
        {"2 1 x", contagem + lance1 + lance2 + lance2 + "\n"},
        {"2 1 ", contagem + lance1 + lance2 + "\n"},
    };
    for (const auto& caso : casos) {
        Saida saida;
        Entrada entrada(caso.entrada, saida, true);
        std::istream in(&entrada);
        std::ostream out(&saida);
        std::ostringstream err;

        EXPECT_EQ(dados(in, out, err), 1) << caso.entrada;
        EXPECT_EQ(saida.entregue(), caso.saida) << caso.entrada;
        EXPECT_EQ(err.str(), "dados: erro ao ler a entrada\n") << caso.entrada;
    }
}

// A ctype table that does not count \v as white space, and digit grouping.
class Estranha : public std::ctype<char> {
public:
    Estranha() : std::ctype<char>(tabela()) {}

private:
    static const mask* tabela()
    {
        static mask t[table_size];
        std::copy_n(classic_table(), table_size, t);
        t[static_cast<unsigned char>('\v')] = 0;
        return t;
    }
};

class Agrupada : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return '0'; }
    std::string do_grouping() const override { return "\1"; }
};

TEST(Run, StreamFlagsAndLocaleChangeNothing)
{
    const std::locale estranha(std::locale(std::locale::classic(), new Estranha), new Agrupada);
    const std::locale antes = std::locale::global(estranha);
    std::istringstream in("\v010\v1 1 1 1 1 1 1 1\n");
    std::ostringstream out;
    std::ostringstream err;
    for (std::ios* s : {static_cast<std::ios*>(&in), static_cast<std::ios*>(&out),
                        static_cast<std::ios*>(&err)}) {
        s->imbue(estranha);
        s->flags(std::ios::hex | std::ios::showbase | std::ios::showpos);
        s->exceptions(std::ios::badbit | std::ios::failbit | std::ios::eofbit);
    }
    in.unsetf(std::ios::skipws);

    const int status = dados(in, out, err);
    std::locale::global(antes);

    std::string esperada = "Entre com o numero de lan\347amentos:\t";
    for (int k = 1; k <= 8; ++k) {
        esperada += "Entre com o resultado do lance  " + std::to_string(k) + ":\t";
    }
    esperada += "Valor  0 saiu:\t0 vezes\nValor  1 saiu:\t8 vezes\n";
    for (int v = 2; v <= 5; ++v) {
        esperada += "Valor  " + std::to_string(v) + " saiu:\t0 vezes\n";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), esperada);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
