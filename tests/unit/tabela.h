// SPDX-License-Identifier: MIT
// A table of cases checks something only when it has rows, and a row earns
// its place only once: each table-driven test hands its table here first,
// with what tells its rows apart.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <set>
#include <string>
#include <utility>

// Whether the table has rows, and no two rows with the same key.
template <typename Linhas, typename Chave>
::testing::AssertionResult tabela_valida(const Linhas& linhas, Chave chave)
{
    if (std::begin(linhas) == std::end(linhas)) {
        return ::testing::AssertionFailure() << "the table has no rows";
    }
    std::set<decltype(chave(*std::begin(linhas)))> vistas;
    std::size_t k = 0;
    for (const auto& linha : linhas) {
        if (!vistas.insert(chave(linha)).second) {
            return ::testing::AssertionFailure() << "row " << k << " repeats an earlier one";
        }
        ++k;
    }
    return ::testing::AssertionSuccess();
}

// A C string as part of a key, nullptr apart from every text.
inline std::pair<bool, std::string> texto(const char* s)
{
    return {s != nullptr, s != nullptr ? s : ""};
}
