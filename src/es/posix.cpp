// SPDX-License-Identifier: MIT
// The standard descriptors on a POSIX system: plain read(2) and write(2),
// retried where a signal interrupted them; and the text in UTF-8 for a
// terminal whose locale says UTF-8.
#include <errno.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#if !defined(__wasi__)
#include <termios.h>
#endif

#include "chamadas.h"
#include "posix.h"

// POSIX has the program declare it; some C libraries declare it too.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

Resultado falhou(int e)
{
    return {0, causa_errno(e), e};
}

Resultado ler(void* /*contexto*/, char* buf, size_t n)
{
    const ssize_t r = sem_interrupcao([&] { return ::read(STDIN_FILENO, buf, n); });
    return r >= 0 ? Resultado{static_cast<size_t>(r), Causa::nenhuma, 0} : falhou(errno);
}

Resultado escrever_em(int canal, const char* buf, size_t n)
{
    return escrever_tudo(
        buf, n, [canal](const char* p, size_t k) { return ::write(canal, p, k); },
        [] { return falhou(errno); });
}

// Each byte from 0x80 as the two UTF-8 bytes of the same code point. Out of
// line, so that the plain path keeps no room for its buffer.
[[gnu::noinline]] Resultado escrever_utf8(int canal, const char* buf, size_t n)
{
    char u[512];
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(buf[i]);
        if (b < 0x80) {
            u[k++] = static_cast<char>(b);
        } else {
            u[k++] = static_cast<char>(0xC0 | b >> 6);
            u[k++] = static_cast<char>(0x80 | (b & 0x3F));
        }
        if (k + 2 > sizeof u || i + 1 == n) {
            const Resultado r = escrever_em(canal, u, k);
            if (r.causa != Causa::nenhuma) {
                return r;
            }
            k = 0;
        }
    }
    return {n, Causa::nenhuma, 0};
}

// Whether standard output and standard error get their text in UTF-8. An
// Es's context points at one of the four, which no call changes, so that
// each Es keeps the choice it was made with.
struct EmUtf8 {
    bool saida;
    bool erro;
};
constexpr EmUtf8 em_utf8[2][2] = {{{false, false}, {false, true}}, {{true, false}, {true, true}}};

Resultado escrever(void* contexto, int canal, const char* buf, size_t n)
{
    const auto& u = *static_cast<const EmUtf8*>(contexto);
    if (canal == STDOUT_FILENO ? u.saida : u.erro) {
        return escrever_utf8(canal, buf, n);
    }
    return escrever_em(canal, buf, n);
}

// What follows the prefix p ("NAME=") in s, or nullptr where s does not
// start with it.
const char* depois_de(const char* s, const char* p)
{
    for (; *p != '\0'; ++s, ++p) {
        if (*s != *p) {
            return nullptr;
        }
    }
    return s;
}

void devolver(void* /*contexto*/, size_t n)
{
    if (n == 0) {
        return;
    }
    // On a pipe or a terminal lseek fails and there is nothing to put back.
    static_cast<void>(::lseek(STDIN_FILENO, -static_cast<off_t>(n), SEEK_CUR));
}

// The line end just read was echoed on the screen the prompts are on: the
// input is a terminal that echoes, and standard output the same terminal.
// WASI has no terminal settings to ask, so there the line is never taken as
// ended: the line end is written, as for a file or a pipe.
bool linha_terminada(void* /*contexto*/, bool fim_de_linha)
{
#if defined(__wasi__)
    static_cast<void>(fim_de_linha);
    return false;
#else
    struct stat entrada {};
    struct stat saida {};
    struct termios modo {};
    // tcgetattr succeeds on a terminal only.
    return fim_de_linha && tcgetattr(STDIN_FILENO, &modo) == 0 && (modo.c_lflag & ECHO) != 0 &&
           fstat(STDIN_FILENO, &entrada) == 0 && fstat(STDOUT_FILENO, &saida) == 0 &&
           S_ISCHR(saida.st_mode) && entrada.st_rdev == saida.st_rdev;
#endif
}

void encerrar(void* /*contexto*/) {}

}  // namespace

bool locale_utf8(const char* lc_all, const char* lc_ctype, const char* lang)
{
    const char* nome = lc_all != nullptr && *lc_all != '\0'       ? lc_all
                       : lc_ctype != nullptr && *lc_ctype != '\0' ? lc_ctype
                                                                  : lang;
    if (nome == nullptr) {
        return false;
    }
    const char* ponto = strchr(nome, '.');
    const char* codigo = ponto != nullptr ? ponto + 1 : nome;
    const char* arroba = strchr(codigo, '@');
    const size_t n = arroba != nullptr ? static_cast<size_t>(arroba - codigo) : strlen(codigo);
    // The ASCII letters in either case: the program never sets a locale.
    return (n == 5 && strncasecmp(codigo, "utf-8", n) == 0) ||
           (n == 4 && strncasecmp(codigo, "utf8", n) == 0);
}

Es es_posix(bool utf8_saida, bool utf8_erro)
{
    // Only read through: the port hands every platform's context as void*.
    auto* contexto = const_cast<EmUtf8*>(&em_utf8[utf8_saida ? 1 : 0][utf8_erro ? 1 : 0]);
    return {ler, escrever, devolver, linha_terminada, encerrar, contexto};
}

// A pipe or a file gets the bytes as they are, whatever the locale; and
// isatty is asked only where the locale says UTF-8. The three variables are
// found in one pass over the environment, where getenv would make three,
// each at its first setting, as getenv finds it.
Es es_padrao()
{
    struct {
        const char* nome;
        const char* valor;
    } variaveis[] = {{"LC_ALL=", nullptr}, {"LC_CTYPE=", nullptr}, {"LANG=", nullptr}};
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (**e != 'L') {
            continue;  // none of the three
        }
        for (auto& v : variaveis) {
            if (v.valor == nullptr) {
                v.valor = depois_de(*e, v.nome);
            }
        }
    }
    const bool utf8 = locale_utf8(variaveis[0].valor, variaveis[1].valor, variaveis[2].valor);
    return es_posix(utf8 && isatty(STDOUT_FILENO) == 1, utf8 && isatty(STDERR_FILENO) == 1);
}
