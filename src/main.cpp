// SPDX-License-Identifier: MIT
#include "dados.h"

int main()
{
    Es es = es_padrao();
    const int status = dados(es);
    es.encerrar(es.contexto);
    return status;
}
