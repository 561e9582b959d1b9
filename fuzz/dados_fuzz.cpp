// SPDX-License-Identifier: MIT
// Runs the whole program on the fuzzer's bytes as standard input, handed out
// in pieces of 1 to 7 bytes so that numbers and words cross them, and checks
// what every run must show: known prompts in a legal order, then either
// nothing more (input ended, status 1, a message) or a report whose counts
// add up to the number of throws (status 0, no message). Where the standard
// library is libstdc++, whose >> follows the same number syntax, the reader
// must also agree with >> on every word of the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "dados.h"

namespace {

constexpr const char* kContagem = "Entre com o numero de lan\347amentos:\t";

std::string lance(int k)
{
    return "Entre com o resultado do lance  " + std::to_string(k) + ":\t";
}

std::string linha(int v, int c)
{
    return "Valor  " + std::to_string(v) + " saiu:\t" + std::to_string(c) + " vezes\n";
}

void exigir(bool ok, const char* o_que, const std::string& saida)
{
    if (!ok) {
        std::cerr << "dados_fuzz: " << o_que << "\noutput: " << saida << '\n';
        std::abort();
    }
}

// Takes every copy of `texto` at `pos`; returns how many there were.
int repetido(const std::string& s, std::size_t& pos, const std::string& texto)
{
    int vezes = 0;
    while (s.compare(pos, texto.size(), texto) == 0) {
        pos += texto.size();
        ++vezes;
    }
    return vezes;
}

// Reads one report line for value v at pos; returns its count or -1.
int contagem(const std::string& s, std::size_t& pos, int v)
{
    for (int c = 0; c <= 50; ++c) {
        const std::string l = linha(v, c);
        if (s.compare(pos, l.size(), l) == 0) {
            pos += l.size();
            return c;
        }
    }
    return -1;
}

// The fuzzer's bytes as standard input, and standard output and error kept.
struct Dupla {
    explicit Dupla(const std::string& bytes) : entrada(bytes) {}

    const std::string& entrada;
    std::size_t lido = 0;
    std::string saida;
    std::string erro;

    Es es() { return {ler, escrever, devolver, this}; }

    static Resultado ler(void* dono, char* buf, std::size_t n)
    {
        auto& d = *static_cast<Dupla*>(dono);
        const std::size_t k = std::min({n, 1 + d.lido % 7, d.entrada.size() - d.lido});
        d.entrada.copy(buf, k, d.lido);
        d.lido += k;
        return {k, Causa::nenhuma, 0};
    }
    static Resultado escrever(void* dono, int canal, const char* buf, std::size_t n)
    {
        auto& d = *static_cast<Dupla*>(dono);
        (canal == 1 ? d.saida : d.erro).append(buf, n);
        return {n, Causa::nenhuma, 0};
    }
    static void devolver(void* dono, std::size_t n)
    {
        auto& d = *static_cast<Dupla*>(dono);
        exigir(n <= d.lido, "no more is handed back than was read", d.saida);
    }
};

void comparar_com_o_extrator(const std::string& bytes)
{
#if defined(__GLIBCXX__)
    Dupla meu(bytes);
    Es es = meu.es();
    std::istringstream deles(bytes);
    deles.unsetf(std::ios::basefield);
    Leitor leitor(es);
    for (;;) {
        int x = 0;
        int y = 0;
        const Leitor::Estado e = leitor.numero(x);
        deles >> y;
        exigir(e == Leitor::Estado::numero ? !deles.fail() && x == y : deles.fail(),
               "the reader and >> agree on the value", bytes);
        const auto posicao = static_cast<std::streamoff>(meu.lido - leitor.pendentes());
        exigir(posicao == deles.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in),
               "the reader and >> stop at the same byte", bytes);
        if (e == Leitor::Estado::fim) {
            return;
        }
        if (e == Leitor::Estado::invalido) {
            leitor.descartar();
            deles.clear();
            deles.rdbuf()->pubseekpos(static_cast<std::streamoff>(meu.lido - leitor.pendentes()),
                                      std::ios::in);
        }
    }
#else
    static_cast<void>(bytes);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    comparar_com_o_extrator(bytes);
    Dupla dupla(bytes);
    Es es = dupla.es();
    const int status = dados(es);
    const std::string& s = dupla.saida;

    std::size_t pos = 0;
    exigir(repetido(s, pos, kContagem) >= 1, "the output starts with the count prompt", s);
    int n = 0;
    while (n < 50 && repetido(s, pos, lance(n + 1)) > 0) {
        ++n;
    }

    if (status != 0) {
        exigir(status == 1, "a failed run exits 1", s);
        exigir(s.compare(pos, std::string::npos, "\n") == 0, "a failed run ends after a prompt", s);
        exigir(!dupla.erro.empty(), "a failed run says why", s);
        return 0;
    }
    exigir(n >= 1, "a report follows at least one result prompt", s);
    exigir(dupla.erro.empty(), "a complete run writes no message", s);
    int soma = 0;
    for (int v = 0; v <= 5; ++v) {
        const int c = contagem(s, pos, v);
        exigir(c >= 0, "the report has a line for each value from 0 to 5", s);
        soma += c;
    }
    int seis = 0;
    if (pos < s.size()) {
        seis = contagem(s, pos, 6);
        exigir(seis >= 1, "a line for 6 shows at least one 6", s);
    }
    exigir(soma + seis == n, "the counts add up to the number of throws", s);
    exigir(pos == s.size(), "nothing follows the report", s);
    return 0;
}
