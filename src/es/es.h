// SPDX-License-Identifier: MIT
#pragma once

#include <stddef.h>

// Why a read or a write failed, in the terms the messages name. Each
// platform file maps its own error codes onto these.
enum class Causa {
    nenhuma,
    diretorio,
    descritor,
    entrada_saida,
    espaco,
    grande,
    cota,
    permissao,
    argumento,
    dispositivo,
    somente_leitura,
    indisponivel,
    pipe,
    outra,  // `codigo` holds the system's number
};

struct Resultado {
    size_t n;     // bytes read (0 at the end of input) or written
    Causa causa;  // nenhuma unless the call failed
    int codigo;   // the system's own number for the failure
};

// The standard descriptors as the run sees them. `contexto` is what the
// operations work on, handed back to each: a platform file's settings, or a
// test's double. The platform files, the tests and the fuzzer fill it in.
struct Es {
    // Reads up to n bytes of standard input into buf.
    Resultado (*ler)(void* contexto, char* buf, size_t n);
    // Writes all n bytes to standard output (canal 1) or error (canal 2),
    // retrying where the system wrote only part.
    Resultado (*escrever)(void* contexto, int canal, const char* buf, size_t n);
    // Called once, as the run ends: it read n bytes ahead (maybe none) that
    // it did not use. Where the input can seek, it is put back on the first
    // of them for whoever reads next.
    void (*devolver)(void* contexto, size_t n);
    // Called where the input ended before the last answer: whether the
    // screen's line is already ended, as a terminal or a console that
    // echoes what is typed ended it. fim_de_linha: since the last prompt,
    // the input gave bytes, and the last of them was a line end.
    bool (*linha_terminada)(void* contexto, bool fim_de_linha);
    // Called as the run ends, after its last message. On Windows a console
    // window made for this run alone would close at once, taking the report
    // with it: there the user is asked to press Enter first.
    void (*encerrar)(void* contexto);
    void* contexto;
};

// The standard descriptors of this process, from the platform file the
// build picks.
Es es_padrao();

// The cause of a failure that the C library gives as errno e.
Causa causa_errno(int e);
