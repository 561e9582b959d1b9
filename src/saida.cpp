// SPDX-License-Identifier: MIT
#include "saida.h"

char memoria_da_saida[DADOS_SAIDA];

bool Escrita::descarregar()
{
    // No run flushes again after a failure; the test keeps it so.
    if (fim_ != inicio_ && ok()) {
        const Resultado r =
            es_.escrever(es_.contexto, canal_, inicio_, static_cast<size_t>(fim_ - inicio_));
        if (r.causa != Causa::nenhuma) {
            falha_ = r;
        }
    }
    fim_ = inicio_;
    return ok();
}

void Escrita::escrever_direto(const char* s, size_t n)
{
    if (ok()) {
        const Resultado r = es_.escrever(es_.contexto, canal_, s, n);
        if (r.causa != Causa::nenhuma) {
            falha_ = r;
        }
    }
}
