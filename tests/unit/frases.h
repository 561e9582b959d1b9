// SPDX-License-Identifier: MIT
// The program's words as the in-process tests and the fuzzer expect them,
// put together from the program's own table (src/textos.h), so that a
// message is written in one place.
#pragma once

#include <string>

#include "es/es.h"
#include "textos.h"

inline std::string contagem()
{
    return textos::contagem;
}

inline std::string lance(int k)
{
    return textos::lance + std::to_string(k) + textos::depois_do_lance;
}

inline std::string linha_de(int v, int c)
{
    return textos::valor + std::to_string(v) + textos::saiu + std::to_string(c) + textos::vezes;
}

// What is said of a cause, with its line end, of the input or of the output.
inline std::string causa(Causa c, bool entrada)
{
    const textos::Palavras& p = textos::causas[static_cast<std::size_t>(c)];
    return std::string(entrada || p.da_saida[0] == '\0' ? p.texto : p.da_saida) + "\n";
}

inline std::string erro_de_leitura(Causa c)
{
    return textos::erro_de_leitura + causa(c, true);
}

inline std::string erro_de_escrita(Causa c)
{
    return textos::erro_de_escrita + causa(c, false);
}
