// SPDX-License-Identifier: MIT
// The standard descriptors on a POSIX system: plain read(2) and write(2),
// retried where a signal interrupted them.
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

#include "es.h"

namespace {

Resultado falhou(int e)
{
    return {0, causa_errno(e), e};
}

Resultado ler(void* /*dono*/, char* buf, std::size_t n)
{
    for (;;) {
        const ssize_t r = ::read(STDIN_FILENO, buf, n);
        if (r >= 0) {
            return {static_cast<std::size_t>(r), Causa::nenhuma, 0};
        }
        if (errno != EINTR) {
            return falhou(errno);
        }
    }
}

Resultado escrever(void* /*dono*/, int canal, const char* buf, std::size_t n)
{
    std::size_t feito = 0;
    while (feito < n) {
        const ssize_t r = ::write(canal, buf + feito, n - feito);
        if (r > 0) {
            feito += static_cast<std::size_t>(r);
        } else if (r == 0) {
            return falhou(EIO);  // a device that takes nothing would loop forever
        } else if (errno != EINTR) {
            return falhou(errno);
        }
    }
    return {n, Causa::nenhuma, 0};
}

void devolver(void* /*dono*/, std::size_t n)
{
    if (n == 0) {
        return;
    }
    // On a pipe or a terminal lseek fails and there is nothing to put back.
    static_cast<void>(::lseek(STDIN_FILENO, -static_cast<off_t>(n), SEEK_CUR));
}

}  // namespace

Es es_padrao()
{
    return {ler, escrever, devolver, nullptr};
}
