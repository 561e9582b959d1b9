// SPDX-License-Identifier: MIT
// A module whose one frame is larger than its whole stack, and which then
// says whether the data beside the stack are as they were: with the stack
// below the data, the frame's first store runs below address 0 and traps;
// with the stack after the data, the frame would lie over them.
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {

// Data as the program's own: set before the frame, checked after it.
char dados[16384];

// Writes every byte of the frame, from its lowest address up, where an
// overflow meets the memory below the stack first.
[[gnu::noinline]] unsigned encher()
{
    volatile char quadro[DADOS_QUADRO];
    for (size_t k = 0; k < sizeof quadro; ++k) {
        quadro[k] = static_cast<char>(k);
    }
    return static_cast<unsigned char>(quadro[sizeof quadro / 2]);
}

}  // namespace

int main()
{
    memset(dados, 'd', sizeof dados);
    const unsigned meio = encher();
    size_t intactos = 0;
    for (const char c : dados) {
        intactos += c == 'd' ? 1 : 0;
    }
    printf("%u %zu of %zu intact\n", meio, intactos, sizeof dados);
    return intactos == sizeof dados ? 0 : 1;
}
