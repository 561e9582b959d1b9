// SPDX-License-Identifier: MIT
// The loops that both platform files run around the C library's read and
// write calls: POSIX's read(2) and write(2), the Windows runtime's _read and
// _write.
#pragma once

#include <errno.h>
#include <stddef.h>

#include "es.h"

// The call's result, made again while a signal interrupts it (-1 with
// EINTR).
template <typename Chamada> auto sem_interrupcao(Chamada chamada)
{
    for (;;) {
        const auto r = chamada();
        if (r >= 0 || errno != EINTR) {
            return r;
        }
    }
}

// Writes all n bytes of buf through escrever(p, k), which writes up to k
// bytes from p as write(2) does, until all are written or it fails, where
// falhou() says why.
template <typename Escrever, typename Falhou>
Resultado escrever_tudo(const char* buf, size_t n, Escrever escrever, Falhou falhou)
{
    for (size_t feito = 0; feito < n;) {
        const auto r = sem_interrupcao([&] { return escrever(buf + feito, n - feito); });
        if (r < 0) {
            return falhou();
        }
        if (r == 0) {
            return {0, Causa::entrada_saida,
                    EIO};  // a device that takes nothing would loop forever
        }
        feito += static_cast<size_t>(r);
    }
    return {n, Causa::nenhuma, 0};
}
