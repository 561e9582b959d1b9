// SPDX-License-Identifier: MIT
// The Windows platform file: what a console receives (through a double of
// WriteConsoleW), the bytes a file receives in text mode, and a seekable
// input put back on its first unused byte although text mode took away
// the CR of each CR LF.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <windows.h>

#include "dados.h"
#include "es/windows.h"
#include "prometido.h"
#include "tabela.h"

namespace {

// A console on descriptor 1 that takes at most `pedaco` units a call, and
// from call `falha_na` on (counting from 1) fails with `erro`.
struct Tela {
    static Tela* ativa;
    static constexpr int chamadas_no_maximo = 100000;
    std::wstring recebido;
    unsigned long pedaco = 1000;
    int chamadas = 0;
    unsigned long maior = 0;  // the most units handed in one call
    int falha_na = 0;
    unsigned long erro = 0;
    unsigned long processos_ = 2;  // the processes that share the console
    int esperas = 0;
    bool entrada = true;  // standard input is the console too
    bool saida = true;    // and standard output
    // Standard error goes where the output goes, as when a shell runs the
    // program; or stays on the console, as with "dados > arquivo.txt".
    bool erro_na_consola = false;

    // The double the console's calls reach, from the first call of
    // consola() until it is gone.
    Consola consola()
    {
        ativa = this;
        return {consola_de, escrever, processos, esperar};
    }
    ~Tela()
    {
        if (ativa == this) {
            ativa = nullptr;
        }
    }

    static void* consola_de(int canal)
    {
        const bool na_consola = (canal == 0 && ativa->entrada) || (canal == 1 && ativa->saida) ||
                                (canal == 2 && (ativa->saida || ativa->erro_na_consola));
        return na_consola ? ativa : nullptr;
    }
    static unsigned long processos() { return ativa->processos_; }
    static void esperar(void* consola) { ++static_cast<Tela*>(consola)->esperas; }
    static bool escrever(void* consola, const wchar_t* s, unsigned long n, unsigned long* escritos,
                         unsigned long* erro)
    {
        auto& t = *static_cast<Tela*>(consola);
        t.maior = n > t.maior ? n : t.maior;
        if (++t.chamadas >= t.falha_na && t.falha_na > 0) {
            *erro = t.erro;
            return false;
        }
        // A program that asks again and again of a console that takes
        // nothing is stopped here, so that the test fails instead of hanging.
        if (t.chamadas > chamadas_no_maximo) {
            *erro = ERROR_TIMEOUT;
            return false;
        }
        *escritos = n < t.pedaco ? n : t.pedaco;
        t.recebido.append(s, *escritos);
        return true;
    }
};
Tela* Tela::ativa = nullptr;

// A message as a console shows it: each byte its own code point, and a
// line end CR LF.
std::wstring na_tela(const char* s)
{
    std::wstring w;
    for (; *s != '\0'; ++s) {
        w += *s == '\n' ? L"\r\n" : std::wstring(1, static_cast<unsigned char>(*s));
    }
    return w;
}

Resultado escrever(Tela& tela, int canal, const std::string& bytes)
{
    Consola c = tela.consola();
    Descritores d{};
    Es es = es_windows(c, d);
    // Copied by its fields: cppcheck takes a Resultado that came through
    // the port to hold the bytes it was handed, which it does not.
    const Resultado r = es.escrever(es.contexto, canal, bytes.data(), bytes.size());
    return {r.n, r.causa, r.codigo};
}

TEST(Consola, CadaByteESeuProprioCodigoEOFimDeLinhaECrLf)
{
    std::string bytes;
    std::wstring esperado;
    for (int b = 1; b < 256; ++b) {
        bytes += static_cast<char>(b);
        if (b == '\n') {
            esperado += L'\r';
        }
        esperado += static_cast<wchar_t>(b);
    }
    bytes = "Entre com o numero de lan\347amentos:\t" + bytes + "Valor  0 saiu:\t1 vezes\n";
    esperado =
        L"Entre com o numero de lan\u00e7amentos:\t" + esperado + L"Valor  0 saiu:\t1 vezes\r\n";
    for (const unsigned long pedaco : {1000UL, 7UL}) {
        Tela tela;
        tela.pedaco = pedaco;
        const Resultado r = escrever(tela, 1, bytes);
        EXPECT_EQ(r.causa, Causa::nenhuma);
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.n, bytes.size());
        EXPECT_TRUE(tela.recebido == esperado) << "pieces of " << pedaco;
        // Each call is handed what is left of the units, never more.
        EXPECT_LE(tela.maior, esperado.size()) << "pieces of " << pedaco;
    }
}

// Line ends take two units each: after an odd byte before them, one of them
// meets the end of the program's buffer of units.
TEST(Consola, TextoLongoChegaInteiro)
{
    for (const std::string antes : {"", "x"}) {
        const std::string bytes = antes + std::string(5000, '\n');
        Tela tela;
        EXPECT_EQ(escrever(tela, 1, bytes).causa, Causa::nenhuma);
        std::wstring esperado(antes.begin(), antes.end());
        for (int k = 0; k < 5000; ++k) {
            esperado += L"\r\n";
        }
        EXPECT_TRUE(tela.recebido == esperado) << "after " << antes.size() << " bytes";
        EXPECT_LE(tela.maior, Consola::unidades) << "after " << antes.size() << " bytes";
    }
    // Without line ends, each call is handed as many bytes as fill the buffer
    // while a line end's two units would still fit: one unit short of full.
    Tela tela;
    EXPECT_EQ(escrever(tela, 1, std::string(3 * (Consola::unidades - 1), 'x')).causa,
              Causa::nenhuma);
    EXPECT_EQ(tela.chamadas, 3);
}

// Every Windows error a standard handle can give has its cause, and the
// message keeps the system's own number.
TEST(Consola, FalhaTrazSuaCausaESeuNumero)
{
    const struct {
        unsigned long erro;
        Causa causa;
    } casos[] = {
        {ERROR_DIRECTORY, Causa::diretorio},
        {ERROR_INVALID_HANDLE, Causa::descritor},
        {ERROR_IO_DEVICE, Causa::entrada_saida},
        {ERROR_CRC, Causa::entrada_saida},
        {ERROR_READ_FAULT, Causa::entrada_saida},
        {ERROR_WRITE_FAULT, Causa::entrada_saida},
        {ERROR_GEN_FAILURE, Causa::entrada_saida},
        {ERROR_HANDLE_DISK_FULL, Causa::espaco},
        {ERROR_DISK_FULL, Causa::espaco},
        {ERROR_FILE_TOO_LARGE, Causa::grande},
        {ERROR_NOT_ENOUGH_QUOTA, Causa::cota},
        {1295, Causa::cota},  // ERROR_DISK_QUOTA_EXCEEDED
        {ERROR_ACCESS_DENIED, Causa::permissao},
        {ERROR_LOCK_VIOLATION, Causa::permissao},
        {ERROR_INVALID_PARAMETER, Causa::argumento},
        {ERROR_INVALID_FUNCTION, Causa::argumento},
        {ERROR_NOT_SUPPORTED, Causa::argumento},
        {ERROR_NOT_READY, Causa::dispositivo},
        {ERROR_DEVICE_NOT_CONNECTED, Causa::dispositivo},
        {ERROR_DEV_NOT_EXIST, Causa::dispositivo},
        {ERROR_WRITE_PROTECT, Causa::somente_leitura},
        {ERROR_BROKEN_PIPE, Causa::pipe},
        {ERROR_NO_DATA, Causa::pipe},
        {ERROR_PIPE_NOT_CONNECTED, Causa::pipe},
        {1234, Causa::outra},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return c.erro; }));
    for (const auto& caso : casos) {
        for (const int falha_na : {1, 2}) {  // the first call, or one after a partial write
            Tela tela;
            tela.pedaco = 1;
            tela.falha_na = falha_na;
            tela.erro = caso.erro;
            const Resultado r = escrever(tela, 1, "xy");
            EXPECT_EQ(r.causa, caso.causa) << "error " << caso.erro;
            EXPECT_EQ(r.codigo, static_cast<int>(caso.erro)) << "error " << caso.erro;
            EXPECT_EQ(r.n, 0U) << "error " << caso.erro;
        }
    }
}

// A console that reports success with no unit written would be asked
// forever: that is a failed write, as a file's write that takes nothing is.
TEST(Consola, EscritaQueNadaLevaFalha)
{
    Tela tela;
    tela.pedaco = 0;
    const Resultado r = escrever(tela, 1, "xy");
    EXPECT_EQ(r.causa, Causa::entrada_saida);
    EXPECT_EQ(r.codigo, EIO);
    EXPECT_EQ(r.n, 0U);
    EXPECT_EQ(tela.chamadas, 1);
}

// The program's own descriptors: es_padrao() puts all three in text mode,
// whatever they were in. Each is NUL for the test, so that the test's own
// output is left alone.
TEST(Modos, DescritoresPadraoSaoTexto)
{
    int antes[3];
    for (int fd = 0; fd < 3; ++fd) {
        antes[fd] = _dup(fd);
        const int nul = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        ASSERT_GE(nul, 0);
        _dup2(nul, fd);
        _close(nul);
        _setmode(fd, _O_BINARY);
    }
    es_padrao();
    int modos[3];
    for (int fd = 0; fd < 3; ++fd) {
        modos[fd] = _setmode(fd, _O_TEXT);  // gives the mode it had
        if (antes[fd] >= 0) {
            _dup2(antes[fd], fd);
            _close(antes[fd]);
        }
    }
    for (int fd = 0; fd < 3; ++fd) {
        EXPECT_EQ(modos[fd], _O_TEXT) << "descriptor " << fd;
    }
}

// A console that this run alone uses closes with it: the user is asked to
// press Enter first. A console shared with the shell stays as it was, and
// so does one that is behind only the input or only the output.
TEST(Consola, FeitaSoParaARodadaEsperaOEnter)
{
    const struct {
        unsigned long processos;
        bool entrada;
        bool saida;
    } casos[] = {{1, true, true}, {2, true, true}, {1, false, true}, {1, true, false}};
    ASSERT_TRUE(tabela_valida(
        casos, [](const auto& c) { return std::make_tuple(c.processos, c.entrada, c.saida); }));
    for (const auto& caso : casos) {
        Tela tela;
        tela.processos_ = caso.processos;
        tela.entrada = caso.entrada;
        tela.saida = caso.saida;
        tela.erro_na_consola = true;  // which is not the output
        Consola c = tela.consola();
        Descritores d{};
        Es es = es_windows(c, d);
        es.encerrar(es.contexto);
        const bool espera = caso.processos == 1 && caso.entrada && caso.saida;
        EXPECT_EQ(tela.recebido == na_tela(prometido::fechar_janela), espera)
            << caso.processos << " processes, input " << caso.entrada << ", output " << caso.saida;
        EXPECT_EQ(tela.recebido.empty(), !espera);
        EXPECT_EQ(tela.esperas, espera ? 1 : 0);
    }
}

std::string conteudo(const char* nome)
{
    std::string s;
    if (FILE* f = std::fopen(nome, "rb")) {
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
            s += static_cast<char>(c);
        }
        std::fclose(f);
    }
    return s;
}

TEST(Arquivo, RecebeOsBytesComFinsDeLinhaCrLf)
{
    const char* nome = "dados_windows_test.txt";
    const int fd = _open(nome, _O_CREAT | _O_TRUNC | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    Tela tela;
    const Resultado r = escrever(tela, fd, "lan\347amentos:\t\nValor\n");
    _close(fd);

    EXPECT_EQ(r.causa, Causa::nenhuma);
    EXPECT_EQ(conteudo(nome), "lan\347amentos:\t\r\nValor\r\n");
    EXPECT_TRUE(tela.recebido.empty());
    std::remove(nome);
}

// A file of the given bytes on descriptor 0 for as long as it lives.
class Entrada {
public:
    Entrada(const char* nome, const char* bytes) : nome_(nome)
    {
        if (FILE* f = std::fopen(nome, "wb")) {
            std::fputs(bytes, f);
            std::fclose(f);
        }
        fd_ = _open(nome, _O_RDONLY | _O_TEXT);
        antes_ = _dup(0);
        _dup2(fd_, 0);
    }
    ~Entrada()
    {
        if (antes_ >= 0) {
            _dup2(antes_, 0);
            _close(antes_);
        }
        _close(fd_);
        std::remove(nome_);
    }
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;
    bool aberta() const { return fd_ >= 0; }

private:
    const char* nome_;
    int fd_;
    int antes_;
};

// What the console shows where its input ends before the last answer. A
// console hands over a line once Enter is pressed, and echoes that Enter;
// the runtime reads a line up to a Ctrl-Z and gives every later read the
// end at once. A file of the same bytes is read just so, and stands in for
// what was typed. The line is ended after the last question only where a
// read waited for the user after it; elsewhere the run ends the line
// before the message.
TEST(Consola, LinhaSoTerminadaOndeOEcoATerminouAposAUltimaPergunta)
{
    const std::wstring contagem = L"Entre com o numero de lan\u00e7amentos:\t";
    const std::wstring lance = L"Entre com o resultado do lance  1:\t";
    const std::wstring lance_2 = L"Entre com o resultado do lance  2:\t";
    const std::wstring fim = na_tela(prometido::fim_da_entrada);
    const struct {
        const char* digitado;
        bool entrada;  // standard input is the console
        std::wstring tela;
    } casos[] = {
        {"\x1a\r\n", true, contagem + fim},                     // Ctrl-Z Enter at once
        {"2\r\n\x1a\r\n", true, contagem + lance + fim},        // the same after an answer
        {"2\x1a\r\n", true, contagem + lance + L"\r\n" + fim},  // echoed before the question
        {"2 \x1a\r\n", true, contagem + lance + L"\r\n" + fim},
        {"2\r\n1\r\n\x1a\r\n", true, contagem + lance + lance_2 + fim},
        {"abc\x1a\r\n", true, contagem + contagem + L"\r\n" + fim},
        {"\x1a\r\n", false, contagem + L"\r\n" + fim},  // a file echoes nothing
    };
    ASSERT_TRUE(tabela_valida(
        casos, [](const auto& c) { return std::make_pair(std::string(c.digitado), c.entrada); }));
    for (const auto& caso : casos) {
        Entrada entrada("dados_windows_digitado.txt", caso.digitado);
        ASSERT_TRUE(entrada.aberta());
        Tela tela;
        tela.entrada = caso.entrada;
        Consola c = tela.consola();
        Descritores d{};
        Es es = es_windows(c, d);
        EXPECT_EQ(dados(es), 1);
        EXPECT_EQ(tela.recebido, caso.tela) << "typed " << testing::PrintToString(caso.digitado)
                                            << ", input on the console: " << caso.entrada;
    }
}

// Even after a read that waited for the user, the line is ended only where
// both the input and the output are the console.
TEST(Consola, LinhaSoTerminadaOndeEntradaESaidaSaoAConsola)
{
    for (const bool entrada : {true, false}) {
        for (const bool saida : {true, false}) {
            Entrada arquivo("dados_windows_fim.txt", "\x1a");
            ASSERT_TRUE(arquivo.aberta());
            Tela tela;
            tela.entrada = entrada;
            tela.saida = saida;
            tela.erro_na_consola = true;  // which is not the output
            Consola c = tela.consola();
            Descritores d{};
            Es es = es_windows(c, d);
            char buf[8];
            EXPECT_EQ(es.ler(es.contexto, buf, sizeof buf).n, 0U);
            EXPECT_EQ(es.linha_terminada(es.contexto, false), entrada && saida)
                << "input on the console: " << entrada << ", output: " << saida;
        }
    }
}

TEST(Arquivo, EntradaPosicionavelVoltaAoPrimeiroByteNaoUsado)
{
    Resultado r{};
    char buf[64];
    long long pos = 0;
    {
        Entrada entrada("dados_windows_entrada.txt", "1\r\n4\r\nresto\r\n");
        ASSERT_TRUE(entrada.aberta());
        Tela tela;
        Consola c = tela.consola();
        Descritores d{};
        Es es = es_windows(c, d);
        r = es.ler(es.contexto, buf, sizeof buf);
        es.devolver(es.contexto, r.n - 4);  // "1\n4\n" used
        pos = _lseeki64(0, 0, SEEK_CUR);
    }
    EXPECT_EQ(std::string(buf, r.n), "1\n4\nresto\n");
    EXPECT_EQ(pos, 6);
}

// A file saved with a UTF-8 byte order mark, as Notepad and PowerShell may
// save it, with CR LF line ends: the mark is skipped, the answers are read,
// and the file is left after the last of them.
TEST(Arquivo, MarcaDeOrdemNoInicioEPulada)
{
    const std::wstring contagem = L"Entre com o numero de lan\u00e7amentos:\t";
    const auto lance = [](int k) {
        return L"Entre com o resultado do lance  " + std::to_wstring(k) + L":\t";
    };
    const auto relatorio = [](std::initializer_list<int> vezes) {
        std::wstring r;
        int v = 0;
        for (const int n : vezes) {
            r += L"Valor  " + std::to_wstring(v++) + L" saiu:\t" + std::to_wstring(n) +
                 L" vezes\r\n";
        }
        return r;
    };
    const std::wstring fim = L"dados: a entrada terminou antes de todas as respostas\r\n";
    const struct {
        const char* bytes;
        int status;
        std::wstring tela;
        long long usados;
    } casos[] = {
        {"\xEF\xBB\xBF"
         "4\r\n1\r\n2\r\n3\r\n4\r\n",
         0, contagem + lance(1) + lance(2) + lance(3) + lance(4) + relatorio({0, 1, 1, 1, 1, 0}),
         16},
        {"\xEF\xBB\xBF"
         "1\r\n4\r\nresto\r\n",
         0, contagem + lance(1) + relatorio({0, 0, 0, 0, 1, 0}), 7},
        {"\xEF\xBB\xBF", 1, contagem + L"\r\n" + fim, 3},
        {"\xEF\xBB\xBF\xEF\xBB\xBF 1 4", 0,
         contagem + contagem + lance(1) + relatorio({0, 0, 0, 0, 1, 0}), 10},
        {"\xEF\xBB 1 4", 0, contagem + contagem + lance(1) + relatorio({0, 0, 0, 0, 1, 0}), 6},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return std::string(c.bytes); }));
    for (const auto& caso : casos) {
        long long pos = 0;
        Tela tela;
        tela.entrada = false;  // a file
        {
            Entrada entrada("dados_windows_marca.txt", caso.bytes);
            ASSERT_TRUE(entrada.aberta());
            Tela::ativa = &tela;
            Consola c = tela.consola();
            Descritores d{};
            Es es = es_windows(c, d);
            EXPECT_EQ(dados(es), caso.status) << testing::PrintToString(caso.bytes);
            pos = _lseeki64(0, 0, SEEK_CUR);
        }
        EXPECT_EQ(tela.recebido, caso.tela) << testing::PrintToString(caso.bytes);
        EXPECT_EQ(pos, caso.usados) << testing::PrintToString(caso.bytes);
    }
}

// What the next calls of _read or _write give instead of the runtime's
// answer: the platform file's calls go through the import slots __imp__read
// and __imp__write, wrapped at link time (-Wl,--wrap=...). A failure that
// gives no Windows error leaves _doserrno as an earlier one left it; a
// count of bytes claims them without moving any.
struct Falso {
    int vezes = 0;  // how many calls answer so
    int r = 0;
    int e = 0;            // errno
    unsigned long w = 0;  // _doserrno, where not 0
};
Falso falso_read;
Falso falso_write;

bool responder(Falso& f, int& r)
{
    if (f.vezes == 0) {
        return false;
    }
    --f.vezes;
    errno = f.e;
    if (f.w != 0) {
        _doserrno = f.w;
    }
    r = f.r;
    return true;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" int (*__real___imp__read)(int, void*, unsigned int);
extern "C" int (*__real___imp__write)(int, const void*, unsigned int);
extern "C" int ler_falso(int fd, void* buf, unsigned int n)
{
    int r = 0;
    return responder(falso_read, r) ? r : __real___imp__read(fd, buf, n);
}
extern "C" int escrever_falso(int fd, const void* buf, unsigned int n)
{
    int r = 0;
    return responder(falso_write, r) ? r : __real___imp__write(fd, buf, n);
}
extern "C" {
int (*__wrap___imp__read)(int, void*, unsigned int) = ler_falso;
int (*__wrap___imp__write)(int, const void*, unsigned int) = escrever_falso;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

namespace {

// How a failed call is met: a call that moves nothing, where a write would
// be asked forever, is an error; the Windows error is named where the
// runtime kept one that says more than errno, and errno's cause otherwise,
// whatever an earlier failure left behind; an interrupted call is made again.
struct Caso {
    const char* o_que;
    Falso falso;
    Causa causa;
    int codigo;
    size_t n;
    const char* escrito = "";  // what reached the file
};

// What the call is made to answer: no two rows of a table answer alike.
std::tuple<int, int, int, unsigned long> chave_do_caso(const Caso& c)
{
    return {c.falso.vezes, c.falso.r, c.falso.e, c.falso.w};
}

void conferir(const Caso& caso, const Resultado& r)
{
    EXPECT_EQ(r.causa, caso.causa) << caso.o_que;
    EXPECT_EQ(r.codigo, caso.codigo) << caso.o_que;
    EXPECT_EQ(r.n, caso.n) << caso.o_que;
}

TEST(Arquivo, EscritaQueFalhaDizSuaCausa)
{
    const Caso casos[] = {
        {"a write that takes nothing", {1, 0, 0, 0}, Causa::entrada_saida, EIO, 0},
        {"write-protected media",
         {1, -1, EACCES, ERROR_WRITE_PROTECT},
         Causa::somente_leitura,
         ERROR_WRITE_PROTECT,
         0},
        {"a full disk, errno only", {1, -1, ENOSPC, 0}, Causa::espaco, ENOSPC, 0},
        {"a Windows error without a cause", {1, -1, EIO, 9999}, Causa::entrada_saida, EIO, 0},
        {"interrupted, then written", {1, -1, EINTR, 0}, Causa::nenhuma, 0, 2, "xy"},
        {"written in part, then the rest", {1, 1, 0, 0}, Causa::nenhuma, 0, 2, "y"},
    };
    ASSERT_TRUE(tabela_valida(casos, chave_do_caso));
    for (const auto& caso : casos) {
        const char* nome = "dados_windows_falha.txt";
        const int fd = _open(nome, _O_CREAT | _O_TRUNC | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
        ASSERT_GE(fd, 0);
        falso_write = caso.falso;
        _doserrno = ERROR_WRITE_PROTECT;  // left by an earlier failure
        Tela tela;
        const Resultado r = escrever(tela, fd, "xy");
        falso_write = {};
        _close(fd);
        EXPECT_EQ(conteudo(nome), caso.escrito) << caso.o_que;
        std::remove(nome);
        conferir(caso, r);
    }
}

TEST(Arquivo, LeituraQueFalhaDizSuaCausa)
{
    const Caso casos[] = {
        {"a device error", {1, -1, EIO, ERROR_CRC}, Causa::entrada_saida, ERROR_CRC, 0},
        {"a bad descriptor, errno only", {1, -1, EBADF, 0}, Causa::descritor, EBADF, 0},
        {"interrupted, then read", {1, -1, EINTR, 0}, Causa::nenhuma, 0, 1},
    };
    ASSERT_TRUE(tabela_valida(casos, chave_do_caso));
    for (const auto& caso : casos) {
        Entrada entrada("dados_windows_leitura.txt", "x");
        ASSERT_TRUE(entrada.aberta());
        Tela tela;
        Consola c = tela.consola();
        Descritores d{};
        Es es = es_windows(c, d);
        falso_read = caso.falso;
        _doserrno = ERROR_WRITE_PROTECT;  // left by an earlier failure
        char buf[8];
        const Resultado r = es.ler(es.contexto, buf, sizeof buf);
        falso_read = {};
        conferir(caso, r);
    }
}

// Where reading the used bytes again gives nothing or fails, the put-back
// stops there, on the start of the last read: it neither asks again nor
// reads on past the bytes it meant to.
TEST(Arquivo, DevolucaoParaOndeLerDeNovoFalha)
{
    const Falso casos[] = {{1, 0, 0, 0}, {1, -1, EIO, 0}};
    ASSERT_TRUE(tabela_valida(casos, [](const Falso& f) { return std::make_pair(f.r, f.e); }));
    for (const Falso& caso : casos) {
        Entrada entrada("dados_windows_entrada.txt", "1\r\n4\r\nresto\r\n");
        ASSERT_TRUE(entrada.aberta());
        Tela tela;
        Consola c = tela.consola();
        Descritores d{};
        Es es = es_windows(c, d);
        char buf[64];
        const Resultado r = es.ler(es.contexto, buf, sizeof buf);
        falso_read = caso;
        es.devolver(es.contexto, r.n - 4);  // "1\n4\n" used
        falso_read = {};
        EXPECT_EQ(_lseeki64(0, 0, SEEK_CUR), 0) << "reading again gives " << caso.r;
    }
}

}  // namespace
