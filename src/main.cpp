// SPDX-License-Identifier: MIT
#include "dados.h"

int main()
{
    Es es = es_padrao();
    return dados(es);
}
