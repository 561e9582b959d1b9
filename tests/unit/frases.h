// SPDX-License-Identifier: MIT
// The prompts and the report's lines as the in-process tests and the
// fuzzer expect them, written out as the users are told them.
#pragma once

#include <string>

inline std::string contagem()
{
    return "Entre com o numero de lan\347amentos:\t";
}

inline std::string lance(int k)
{
    return "Entre com o resultado do lance  " + std::to_string(k) + ":\t";
}

inline std::string linha_de(int v, int c)
{
    return "Valor  " + std::to_string(v) + " saiu:\t" + std::to_string(c) + " vezes\n";
}
