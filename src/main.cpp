// SPDX-License-Identifier: MIT
#include <iostream>

#include "dados.h"

int main()
{
    // The run flushes before every read itself, so the tie would only flush
    // a second time; the C streams are never used.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return dados(std::cin, std::cout, std::cerr);
}
