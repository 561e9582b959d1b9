// SPDX-License-Identifier: MIT
// The standard descriptors on Windows: the C runtime's _read and _write in
// text mode, so that a line end is CR LF, an input CR LF reads as a line
// end and Ctrl-Z ends a console's input; and WriteConsoleW where standard
// output or error is a console.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <stdlib.h>
#include <windows.h>

#include "chamadas.h"
#include "textos.h"
#include "windows.h"

namespace {

// The errors that ReadFile, WriteFile and WriteConsoleW give on a standard
// handle that a user can meet: a file, a pipe, a console, a device.
Causa causa_windows(unsigned long e)
{
    switch (e) {
    case ERROR_DIRECTORY:
        return Causa::diretorio;
    case ERROR_INVALID_HANDLE:
        return Causa::descritor;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return Causa::entrada_saida;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return Causa::espaco;
    case ERROR_FILE_TOO_LARGE:
        return Causa::grande;
    case ERROR_NOT_ENOUGH_QUOTA:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack
        return Causa::cota;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
        return Causa::permissao;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return Causa::argumento;
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
        return Causa::dispositivo;
    case ERROR_WRITE_PROTECT:
        return Causa::somente_leitura;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return Causa::pipe;
    default:
        return Causa::outra;
    }
}

Resultado falhou_windows(unsigned long e)
{
    return {0, causa_windows(e), static_cast<int>(e)};
}

// The C runtime keeps the Windows error behind errno, where there was one:
// it tells a full disk from other failures that errno lumps together. Each
// call clears it first, since a failure that the runtime finds itself (a
// bad descriptor) sets errno only.
Resultado falhou_crt()
{
    const int e = errno;
    const unsigned long w = _doserrno;
    if (causa_windows(w) != Causa::outra) {
        return falhou_windows(w);
    }
    return {0, causa_errno(e), e};
}

// Where a seekable standard input stands, or -1. Asked of the handle: the
// runtime's _lseeki64 would forget that a 0x1A ended the input, and the next
// _read would go on past it.
long long posicao()
{
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    LARGE_INTEGER zero{};
    LARGE_INTEGER pos{};
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
        !SetFilePointerEx(h, zero, &pos, FILE_CURRENT)) {
        return -1;
    }
    return pos.QuadPart;
}

int ler_crt(char* buf, unsigned n)
{
    return sem_interrupcao([&] {
        _doserrno = 0;
        return _read(0, buf, n);
    });
}

// UTF-16 text, which the reader decodes itself, goes through binary mode:
// text mode would end the input at a code unit with a 0x1A byte in it, and
// take a CR byte and an LF byte of two code units for a line end. A file
// is read again from where it began, in binary mode; a pipe cannot be, and
// keeps what its first read gave.
bool utf16(const char* buf, int r)
{
    return r >= 2 &&
           ((buf[0] == '\xFF' && buf[1] == '\xFE') || (buf[0] == '\xFE' && buf[1] == '\xFF'));
}

Resultado ler(void* contexto, char* buf, size_t n)
{
    auto& e = *static_cast<Descritores*>(contexto);
    const auto pedir = static_cast<unsigned>(n < INT_MAX ? n : INT_MAX);
    const long long antes = posicao();
    int r = ler_crt(buf, pedir);
    if (r > 0 && !e.visto) {
        e.visto = true;
        if (utf16(buf, r) && e.consola->consola_de(0) == nullptr) {
            _setmode(0, _O_BINARY);
            e.binario = true;
            if (antes >= 0 && _lseeki64(0, antes, SEEK_SET) == antes) {
                r = ler_crt(buf, pedir);
            }
        }
    }
    if (r < 0) {
        return falhou_crt();
    }
    // The end (after a 0x1A the position lies past it) keeps the last
    // read's note, and the bytes used are counted from there; where no
    // read gave bytes yet, the end notes where it began, which is the
    // 0x1A itself when the run's first byte is one.
    if (r > 0 || e.antes < 0) {
        e.ultimo_antes = e.ultimo;
        e.antes = antes;
        e.lidos = static_cast<size_t>(r);
        e.primeiro = r > 0 ? static_cast<unsigned char>(buf[0]) : -1;
        e.ultimo = r > 0 ? static_cast<unsigned char>(buf[r - 1]) : -1;
    }
    e.eco = e.eco || r > 0 || !e.ctrl_z;
    if (r > 0) {
        e.ctrl_z = buf[r - 1] != '\n';
    }
    return {static_cast<size_t>(r), Causa::nenhuma, 0};
}

Resultado escrever_consola(Consola& c, void* consola, const char* buf, size_t n)
{
    wchar_t w[Consola::unidades];
    for (size_t i = 0; i < n;) {
        size_t k = 0;
        // Each byte is its own code point; a line end is CR LF, as in text mode.
        while (i < n && k + 2 <= Consola::unidades) {
            const auto b = static_cast<unsigned char>(buf[i++]);
            if (b == '\n') {
                w[k++] = L'\r';
            }
            w[k++] = static_cast<wchar_t>(b);
        }
        size_t feito = 0;
        while (feito < k) {
            unsigned long escritos = 0;
            unsigned long erro = 0;
            if (!c.escrever(consola, w + feito, static_cast<unsigned long>(k - feito), &escritos,
                            &erro)) {
                return falhou_windows(erro);
            }
            if (escritos == 0) {
                return {0, Causa::entrada_saida, EIO};  // asked again, it would take nothing again
            }
            feito += escritos;
        }
    }
    return {n, Causa::nenhuma, 0};
}

Resultado escrever(void* contexto, int canal, const char* buf, size_t n)
{
    auto& e = *static_cast<Descritores*>(contexto);
    e.eco = e.eco && canal != 1;
    if (void* consola = e.consola->consola_de(canal)) {
        return escrever_consola(*e.consola, consola, buf, n);
    }
    const auto escrever_arquivo = [canal](const char* p, size_t k) {
        _doserrno = 0;
        return _write(canal, p, static_cast<unsigned>(k < 65536 ? k : 65536));
    };
    return escrever_tudo(buf, n, escrever_arquivo, falhou_crt);
}

// The byte of a seekable standard input at pos, as it is in the file, or
// -1.
int byte_do_arquivo(long long pos)
{
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    LARGE_INTEGER p{};
    p.QuadPart = pos;
    unsigned char c = 0;
    DWORD lido = 0;
    if (pos < 0 || !SetFilePointerEx(h, p, nullptr, FILE_BEGIN) ||
        !ReadFile(h, &c, 1, &lido, nullptr) || lido != 1) {
        return -1;
    }
    return c;
}

// Text mode takes away the CR of each CR LF, and a read that met a 0x1A
// went on past it, so the n unused bytes do not say how far back to seek.
// So go back to where the last read began and read again, in text mode, the
// bytes the run used: that stops on the first unused byte, which is the
// 0x1A itself when the run stopped there. A read that ends on a CR keeps
// it back and passes it, to see whether an LF follows: where the last read
// gave that CR LF as its first byte, the read began on the CR before the
// file's position.
void devolver(void* contexto, size_t n)
{
    auto& e = *static_cast<Descritores*>(contexto);
    if (e.antes < 0 || n > e.lidos) {
        return;
    }
    if (e.binario) {
        _lseeki64(0, e.antes + static_cast<long long>(e.lidos - n), SEEK_SET);
        return;
    }
    long long de = e.antes;
    if (e.primeiro == '\n' && e.ultimo_antes >= 0 && e.ultimo_antes != '\r' &&
        byte_do_arquivo(de - 1) == '\r') {
        --de;
    }
    if (_lseeki64(0, de, SEEK_SET) < 0) {
        return;
    }
    char lixo[512];
    for (size_t falta = e.lidos - n; falta > 0;) {
        const int r =
            _read(0, lixo, static_cast<unsigned>(falta < sizeof lixo ? falta : sizeof lixo));
        if (r <= 0) {
            return;
        }
        falta -= static_cast<size_t>(r);
    }
}

// A console's input ends only with Ctrl-Z and Enter, which the console
// echoed; the line is ended where that echo came after the last question,
// on the console the prompts are on too. After "2", Ctrl-Z, Enter the
// echo came before the next question.
bool linha_terminada(void* contexto, bool /*fim_de_linha*/)
{
    const Descritores& e = *static_cast<Descritores*>(contexto);
    return e.eco && e.consola->consola_de(0) != nullptr && e.consola->consola_de(1) != nullptr;
}

void* consola_de(int canal)
{
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(canal));
    DWORD modo = 0;
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) ? h : nullptr;
}

bool escrever_console_w(void* consola, const wchar_t* s, unsigned long n, unsigned long* escritos,
                        unsigned long* erro)
{
    DWORD feitos = 0;
    if (!WriteConsoleW(static_cast<HANDLE>(consola), s, n, &feitos, nullptr)) {
        *erro = GetLastError();
        return false;
    }
    *escritos = feitos;
    return true;
}

unsigned long processos()
{
    DWORD lista[2];
    return GetConsoleProcessList(lista, 2);
}

void esperar(void* consola)
{
    const auto h = static_cast<HANDLE>(consola);
    FlushConsoleInputBuffer(h);
    wchar_t w[64];
    DWORD lidos = 0;
    while (ReadConsoleW(h, w, sizeof w / sizeof w[0], &lidos, nullptr) && lidos > 0) {
        for (DWORD k = 0; k < lidos; ++k) {
            if (w[k] == L'\r' || w[k] == L'\n' || w[k] == 0x1A) {
                return;
            }
        }
    }
}

Consola consola_real{consola_de, escrever_console_w, processos, esperar};

// Ctrl+C and Ctrl+Break end the run at once, with the status Windows' own
// handler gives a console program, STATUS_CONTROL_C_EXIT: wine's would
// give 0, the status of a complete report.
BOOL WINAPI ao_interromper(DWORD evento)
{
    if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT) {
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    return FALSE;
}

void encerrar(void* contexto)
{
    Consola& c = *static_cast<Descritores*>(contexto)->consola;
    void* const saida = c.consola_de(1);
    void* const entrada = c.consola_de(0);
    if (saida == nullptr || entrada == nullptr || c.processos() != 1) {
        return;  // a shared console, a file or a pipe: nothing changes
    }
    if (escrever_consola(c, saida, textos::fechar_janela, sizeof textos::fechar_janela - 1).causa ==
        Causa::nenhuma) {
        c.esperar(entrada);
    }
}

}  // namespace

Es es_windows(Consola& c, Descritores& d)
{
    d = Descritores{&c, -1, 0, -1, -1, -1, false, false, false, false};
    return {ler, escrever, devolver, linha_terminada, encerrar, &d};
}

Es es_padrao()
{
    _setmode(0, _O_TEXT);
    _setmode(1, _O_TEXT);
    _setmode(2, _O_TEXT);
    // One a process, as its standard descriptors are; main keeps only the
    // Es, which knows no platform's types.
    static Descritores descritores;
    SetConsoleCtrlHandler(ao_interromper, TRUE);
    return es_windows(consola_real, descritores);
}
