// SPDX-License-Identifier: MIT
#pragma once

#include <stddef.h>

#include "es.h"

// How the Windows platform file meets a console. A console shows each byte
// in its code page (850 for Portuguese, where 0xE7 is not "ç"), so text
// for a console goes as UTF-16 instead, each ISO 8859-1 byte being its own
// code point. The tests put doubles in the place of the real calls.
struct Consola {
    static constexpr size_t unidades = 512;

    // The console behind descriptor canal, or nullptr where it is a file or
    // a pipe.
    void* (*consola_de)(int canal);
    // Writes n UTF-16 units as WriteConsoleW does: true with the count of
    // units written, or false with the system's error number. It is handed
    // at most `unidades` units a call (older consoles refuse a write of
    // more than about 64 KiB).
    bool (*escrever)(void* consola, const wchar_t* s, unsigned long n, unsigned long* escritos,
                     unsigned long* erro);
    // How many processes share this process's console: 1 where it was made
    // for this run alone, as a double-click in Explorer makes it.
    unsigned long (*processos)();
    // Forgets what was typed ahead on the console behind standard input,
    // then waits for a line end, the end of the input or an error.
    void (*esperar)(void* consola);
};

// What the standard descriptors keep from one call to the next: the Es's
// context.
struct Descritores {
    Consola* consola;
    // Where the last read began in a seekable input (-1: not seekable), and
    // how many bytes it gave after the text mode's translation; the first
    // and the last of them, and the last of the read before that gave
    // bytes (-1 where none did).
    long long antes;
    size_t lidos;
    int primeiro;
    int ultimo;
    int ultimo_antes;
    // The first read that gave bytes was looked at for a UTF-16 mark;
    // binario: it had one, and the input is read in binary mode from then
    // on.
    bool visto;
    bool binario;
    // A console hands over a line once Enter is pressed, and echoes the
    // Enter; the runtime reads a line up to a Ctrl-Z in it, and from then on
    // gives the end at once. ctrl_z: the last read that gave bytes stopped
    // at one, as its last byte was no line end. eco: since the last write
    // to standard output, a read waited for a line, whose echo ended it.
    bool ctrl_z;
    bool eco;
};

// The standard descriptors, in text mode, meeting consoles through c, with
// what they keep in d, which must outlive the Es.
Es es_windows(Consola& c, Descritores& d);
