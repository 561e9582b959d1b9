// SPDX-License-Identifier: MIT
// The causes of the C library's error numbers, which both platform files
// meet: POSIX's read(2) and write(2), and the Windows C runtime's _read and
// _write.
#include <errno.h>

#include "es.h"

Causa causa_errno(int e)
{
    switch (e) {
#ifdef EISDIR
    case EISDIR:
        return Causa::diretorio;
#endif
    case EBADF:
        return Causa::descritor;
    case EIO:
        return Causa::entrada_saida;
    case ENOSPC:
        return Causa::espaco;
    case EFBIG:
        return Causa::grande;
#ifdef EDQUOT
    case EDQUOT:
        return Causa::cota;
#endif
    case EACCES:
        return Causa::permissao;
    case EINVAL:
        return Causa::argumento;
    case ENXIO:
        return Causa::dispositivo;
    case EROFS:
        return Causa::somente_leitura;
    case EAGAIN:
        return Causa::indisponivel;
    case EPIPE:
        return Causa::pipe;
    default:
        return Causa::outra;
    }
}
