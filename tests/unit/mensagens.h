// SPDX-License-Identifier: MIT
// The messages as the in-process tests expect them: the words that
// docs/usage.md promises, which the build writes into prometido.h.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>

#include "es/es.h"
#include "prometido.h"

// What is said of a cause, with its line end, of the input or of the
// output; nothing for a cause that docs/usage.md does not name.
inline std::string causa(Causa c, bool entrada)
{
    const auto* fim = std::end(prometido::causas);
    const auto* p = std::find_if(std::begin(prometido::causas), fim,
                                 [c](const prometido::Palavras& q) { return q.causa == c; });
    return p == fim ? "" : std::string(entrada ? p->entrada : p->saida) + "\n";
}

inline std::string erro_de_leitura(Causa c)
{
    return prometido::erro_de_leitura + causa(c, true);
}

inline std::string erro_de_escrita(Causa c)
{
    return prometido::erro_de_escrita + causa(c, false);
}
