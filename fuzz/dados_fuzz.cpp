// SPDX-License-Identifier: MIT
// Runs the whole program on the fuzzer's bytes as standard input, handed out
// in pieces of 1 to 7 bytes so that numbers and words cross them (and once
// more read whole, which must give the same run), and checks
// what every run must show: known prompts in a legal order, then either
// nothing more (input ended, status 1, a message) or a report whose counts
// add up to the number of throws (status 0, no message). Where the standard
// library is libstdc++, whose >> follows the same number syntax, the reader
// must also agree with >> on every word of the same bytes, and a byte order
// mark put before them, or the same bytes as UTF-16 after its mark, must
// change nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "dados.h"
#include "dupla.h"
#include "frases.h"
#include "leitor.h"
#include "mensagens.h"
#include "saida.h"

namespace {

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
int vezes_de(const std::string& s, std::size_t& pos, int v)
{
    for (int c = 0; c <= 50; ++c) {
        const std::string l = linha_de(v, c);
        if (s.compare(pos, l.size(), l) == 0) {
            pos += l.size();
            return c;
        }
    }
    return -1;
}

// The fuzzer's bytes as standard input, in pieces of 1 to 7 bytes.
Dupla dupla_de(const std::string& bytes)
{
    Dupla d;
    d.entrada = bytes;
    d.pedaco = Dupla::variado;
    return d;
}

// Whether the bytes start with a mark of UTF-8 or UTF-16, which the reader
// takes for one.
bool marcado(const std::string& s)
{
    return s.compare(0, 3, Leitor::marca) == 0 || s.compare(0, 2, Leitor::marca_le) == 0 ||
           s.compare(0, 2, Leitor::marca_be) == 0;
}

// Each byte as a UTF-16 code unit, after the mark.
std::string utf16(const std::string& bytes, bool be)
{
    std::string s = be ? Leitor::marca_be : Leitor::marca_le;
    for (const char c : bytes) {
        s += be ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return s;
}

// Nothing was read or written after the failed write.
bool parou_na_falha(const Dupla& d)
{
    return d.escritas_depois_da_falha == 0 &&
           std::all_of(d.escritas_a_cada_leitura.begin(), d.escritas_a_cada_leitura.end(),
                       [&](int antes) { return antes < d.falha_desde; });
}

void comparar_com_o_extrator(const std::string& bytes)
{
#if defined(__GLIBCXX__)
    if (marcado(bytes) && bytes.compare(0, 3, Leitor::marca) != 0) {
        return;  // UTF-16, which >> does not read: its run is held to the bytes' below
    }
    Dupla meu = dupla_de(bytes);
    Es es = meu.es();
    std::istringstream deles(bytes);
    deles.unsetf(std::ios::basefield);
    if (bytes.compare(0, 3, Leitor::marca) == 0) {
        deles.seekg(3);  // the mark at the start is no word
    }
    Saida saida(es, 1);
    Leitor leitor(es, saida);
    for (;;) {
        int x = 0;
        int y = 0;
        const Leitor::Lido e = leitor.numero(x);
        deles >> y;
        exigir(e == Leitor::Lido::numero ? !deles.fail() && x == y : deles.fail(),
               "the reader and >> agree on the value", bytes);
        const auto posicao = static_cast<std::streamoff>(meu.lido - leitor.nao_usados());
        exigir(posicao == deles.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in),
               "the reader and >> stop at the same byte", bytes);
        if (e == Leitor::Lido::nada) {
            return;
        }
        if (e == Leitor::Lido::invalido) {
            leitor.descartar();
            deles.clear();
            deles.rdbuf()->pubseekpos(static_cast<std::streamoff>(meu.lido - leitor.nao_usados()),
                                      std::ios::in);
        }
    }
#else
    static_cast<void>(bytes);
#endif
}

// What every complete or stopped run must show; returns the status.
int verificar(const Dupla& dupla, int status)
{
    const std::string& s = dupla.saida;
    std::size_t pos = 0;
    exigir(repetido(s, pos, contagem()) >= 1 || dupla.falhou(),
           "the output starts with the count prompt", s);
    int n = 0;
    while (n < 50 && repetido(s, pos, lance(n + 1)) > 0) {
        ++n;
    }

    if (status != 0) {
        exigir(status == 1, "a failed run exits 1", s);
        exigir(s.compare(pos, std::string::npos, dupla.falhou() ? "" : "\n") == 0,
               "a failed run ends after a prompt", s);
        exigir(!dupla.erro.empty(), "a failed run says why", s);
        return status;
    }
    exigir(n >= 1, "a report follows at least one result prompt", s);
    exigir(dupla.erro.empty(), "a complete run writes no message", s);
    int soma = 0;
    for (int v = 0; v <= 5; ++v) {
        const int c = vezes_de(s, pos, v);
        exigir(c >= 0, "the report has a line for each value from 0 to 5", s);
        soma += c;
    }
    int seis = 0;
    if (pos < s.size()) {
        seis = vezes_de(s, pos, 6);
        exigir(seis >= 1, "a line for 6 shows at least one 6", s);
    }
    exigir(soma + seis == n, "the counts add up to the number of throws", s);
    exigir(pos == s.size(), "nothing follows the report", s);
    return status;
}

bool termina_com(const std::string& s, const std::string& fim)
{
    return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

int rodar(Dupla& dupla)
{
    Es es = dupla.es();
    const int status = verificar(dupla, dados(es));
    exigir(dupla.devolvido <= dupla.lido, "no more is handed back than was read", dupla.saida);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    comparar_com_o_extrator(bytes);
    Dupla simples = dupla_de(bytes);
    const int status = rodar(simples);

    // Read whole, as from a file: long runs of white space and long words
    // are passed a block at a time there, which pieces of 1 to 7 never are.
    Dupla inteira = dupla_de(bytes);
    inteira.pedaco = Leitor::capacidade;
    exigir(rodar(inteira) == status && inteira.saida == simples.saida &&
               inteira.erro == simples.erro,
           "a run read whole is the same as one read in pieces", inteira.saida);

    // A byte order mark before the bytes: the same run, three bytes more
    // used; and the bytes as UTF-16, two bytes a unit and the mark's used;
    // unless the bytes start with a mark themselves, which then is a word.
    if (!marcado(bytes)) {
        Dupla marcada = dupla_de(Leitor::marca + bytes);
        exigir(rodar(marcada) == status && marcada.saida == simples.saida &&
                   marcada.erro == simples.erro &&
                   marcada.lido - marcada.devolvido == simples.lido - simples.devolvido + 3,
               "a byte order mark at the start changes nothing", marcada.saida);
        for (const bool be : {false, true}) {
            Dupla larga = dupla_de(utf16(bytes, be));
            exigir(rodar(larga) == status && larga.saida == simples.saida &&
                       larga.erro == simples.erro &&
                       larga.lido - larga.devolvido == 2 + 2 * (simples.lido - simples.devolvido),
                   "the same bytes as UTF-16 make the same run", larga.saida);
        }
    }

    // A read error where the bytes end: the run is the same up to there and
    // stops at the error, or it never got there.
    Dupla com_erro = dupla_de(bytes);
    com_erro.erro_no_fim = {0, Causa::entrada_saida, 5};
    if (rodar(com_erro) == 0) {
        exigir(com_erro.saida == simples.saida, "a run that never met the error is the same",
               com_erro.saida);
    } else {
        const std::string antes = com_erro.saida.substr(0, com_erro.saida.size() - 1);
        exigir(simples.saida.compare(0, antes.size(), antes) == 0,
               "a read error stops the run where it was", com_erro.saida);
        exigir(com_erro.erro == erro_de_leitura(Causa::entrada_saida),
               "a read error says its cause", com_erro.erro);
    }

    // Standard output fails from one write on, picked by the input's size.
    Dupla cheia = dupla_de(bytes);
    cheia.falha_desde = 1 + static_cast<int>(size % 12);
    const int status_cheia = rodar(cheia);
    if (!cheia.falhou()) {
        exigir(status_cheia == status && cheia.saida == simples.saida,
               "a run with fewer writes is the same", cheia.saida);
    } else {
        exigir(status_cheia == 1, "a failed write fails the run", cheia.saida);
        exigir(parou_na_falha(cheia), "nothing is read or written after a failed write",
               cheia.saida);
        exigir(simples.saida.compare(0, cheia.saida.size(), cheia.saida) == 0,
               "what came before the failed write stays", cheia.saida);
        exigir(termina_com(cheia.erro, erro_de_escrita(Causa::espaco)),
               "a failed write says its cause", cheia.erro);
    }
    return 0;
}
