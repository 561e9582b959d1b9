// Drives the run in-process on streams that have no tie, as the fuzzer does,
// and watches when output reaches its destination relative to each read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "dados.h"

namespace {

// Output kept in a buffer until the stream flushes it; sync can be made to fail.
class Saida : public std::streambuf {
public:
    explicit Saida(bool falha = false) : falha_(falha) { setp(buf_, buf_ + sizeof buf_); }

    bool pendente() const { return pptr() != pbase(); }
    const std::string& entregue() const { return entregue_; }

protected:
    int sync() override
    {
        if (falha_) {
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
    bool falha_;
    char buf_[4096];
    std::string entregue_;
};

// Input handed out one byte at a time, noting at each read whether output was
// still waiting in the buffer.
class Entrada : public std::streambuf {
public:
    Entrada(std::string texto, const Saida& saida) : texto_(std::move(texto)), saida_(saida) {}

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
    Saida saida(true);
    Entrada entrada(fixture("tipica.in"), saida);
    std::istream in(&entrada);
    std::ostream out(&saida);
    std::ostringstream err;

    EXPECT_EQ(dados(in, out, err), 1);
    EXPECT_EQ(entrada.leituras, 0);
    EXPECT_EQ(err.str(), "dados: erro ao escrever na sa\355da\n");
}

}  // namespace
