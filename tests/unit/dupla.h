// SPDX-License-Identifier: MIT
// A double of the run's descriptors, for the in-process tests and the
// fuzzer. It hands out the input in pieces, can give an error where the
// input ends and fail every write to standard output from one on, and notes
// what was delivered when each read came.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "leitor.h"

struct Dupla {
    static constexpr std::size_t variado = 0;  // pieces of 1 to 7 bytes, by position

    std::string entrada;
    std::size_t pedaco = Leitor::capacidade;  // at most this many bytes a read, or variado
    std::vector<std::size_t> pedacos;         // where given: at most pedacos[k] bytes in read k
    Resultado erro_no_fim{};                  // what a read past the input gives
    int falha_desde = 0;                      // every write from this one on fails (from 1)
    Resultado erro_de_escrita{0, Causa::espaco, 28};

    std::size_t lido = 0;
    std::size_t devolvido = 0;
    int escritas = 0;
    int escritas_depois_da_falha = 0;
    std::string saida;
    std::string erro;
    std::vector<std::size_t> saida_a_cada_leitura;  // bytes of saida when each read came
    std::vector<int> escritas_a_cada_leitura;
    std::vector<std::size_t> bytes_a_cada_escrita;  // of standard output, failed writes too

    bool eco = false;  // the input echoes onto the output, as a terminal does
    bool perguntado_fim_de_linha = false;

    Es es() { return {ler, escrever, devolver, linha_terminada, encerrar, this}; }
    bool falhou() const { return falha_desde > 0 && escritas >= falha_desde; }

    static Resultado ler(void* contexto, char* buf, std::size_t n)
    {
        auto& d = *static_cast<Dupla*>(contexto);
        d.saida_a_cada_leitura.push_back(d.saida.size());
        d.escritas_a_cada_leitura.push_back(d.escritas);
        if (d.lido == d.entrada.size()) {
            return d.erro_no_fim;
        }
        const std::size_t leitura = d.saida_a_cada_leitura.size() - 1;
        const std::size_t pedaco = leitura < d.pedacos.size() ? d.pedacos[leitura]
                                   : d.pedaco == variado      ? 1 + d.lido % 7
                                                              : d.pedaco;
        const std::size_t k = std::min({n, pedaco, d.entrada.size() - d.lido});
        d.entrada.copy(buf, k, d.lido);
        d.lido += k;
        return {k, Causa::nenhuma, 0};
    }
    static Resultado escrever(void* contexto, int canal, const char* buf, std::size_t n)
    {
        auto& d = *static_cast<Dupla*>(contexto);
        if (canal == 2) {
            d.erro.append(buf, n);
            return {n, Causa::nenhuma, 0};
        }
        ++d.escritas;
        d.bytes_a_cada_escrita.push_back(n);
        if (d.falhou()) {
            d.escritas_depois_da_falha += d.escritas > d.falha_desde ? 1 : 0;
            return d.erro_de_escrita;
        }
        d.saida.append(buf, n);
        return {n, Causa::nenhuma, 0};
    }
    static void devolver(void* contexto, std::size_t n)
    {
        static_cast<Dupla*>(contexto)->devolvido += n;
    }
    static bool linha_terminada(void* contexto, bool fim_de_linha)
    {
        auto& d = *static_cast<Dupla*>(contexto);
        d.perguntado_fim_de_linha = fim_de_linha;
        return d.eco && fim_de_linha;
    }
    static void encerrar(void* /*contexto*/) {}  // main's, after the run
};
