// SPDX-License-Identifier: MIT
// The POSIX platform file on real descriptors: interrupted reads and writes
// change nothing, failures carry their cause, unused input is put back where
// the input can seek, and a UTF-8 terminal gets UTF-8.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "es/posix.h"
#include "tabela.h"

namespace {

// Puts a descriptor on a standard one (standard input unless told) for the
// life of the object.
class NaEntrada {
public:
    explicit NaEntrada(int fd, int padrao = STDIN_FILENO) : padrao_(padrao), antes_(dup(padrao))
    {
        dup2(fd, padrao);
    }
    ~NaEntrada()
    {
        if (antes_ >= 0) {
            dup2(antes_, padrao_);
            close(antes_);
        } else {
            close(padrao_);  // it was closed to begin with
        }
    }
    NaEntrada(const NaEntrada&) = delete;
    NaEntrada& operator=(const NaEntrada&) = delete;

private:
    int padrao_;
    int antes_;
};

// What the next read(2) or write(2) on descriptor `fd` returns instead of
// the system's answer, in turn: a return value, and errno where it is -1.
// The calls are wrapped at link time (-Wl,--wrap), so an interrupted or a
// null call happens on every run, whatever the machine's load.
struct Falsas {
    int fd = -1;
    std::array<std::pair<ssize_t, int>, 4> respostas{};
    std::size_t n = 0;      // lined up
    std::size_t dadas = 0;  // given so far

    void preparar(int de, std::initializer_list<std::pair<ssize_t, int>> rs)
    {
        fd = de;
        n = 0;
        dadas = 0;
        for (const auto& resposta : rs) {
            respostas.at(n++) = resposta;
        }
    }
    bool usadas() const { return dadas == n; }
    bool responder(int de, ssize_t& r)
    {
        if (de != fd || dadas == n) {
            return false;
        }
        r = respostas.at(dadas).first;
        errno = respostas.at(dadas).second;
        ++dadas;
        return true;
    }
};
Falsas falsas_read;
Falsas falsas_write;
int chamadas_de_write = 0;  // every write(2) the platform file makes

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" ssize_t __real_read(int fd, void* buf, size_t n);
extern "C" ssize_t __real_write(int fd, const void* buf, size_t n);

extern "C" ssize_t __wrap_read(int fd, void* buf, size_t n)
{
    ssize_t r = 0;
    return falsas_read.responder(fd, r) ? r : __real_read(fd, buf, n);
}

extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t n)
{
    ssize_t r = 0;
    ++chamadas_de_write;
    return falsas_write.responder(fd, r) ? r : __real_write(fd, buf, n);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

namespace {

class Interrupcoes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(tubo_), 0); }
    void TearDown() override
    {
        falsas_read.preparar(-1, {});
        falsas_write.preparar(-1, {});
        for (const int fd : tubo_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    int tubo_[2] = {-1, -1};
};

// An interrupted read is made again; what it then gives is told as it is:
// the bytes; a failure, never tried again as an interruption is; or the end
// of the input, although errno still says EINTR (a read that gives the end
// leaves errno alone): read again, a terminal would wait for another Ctrl-D.
// The pipe holds bytes in every case, so that a read made once too often
// shows in what it gives.
TEST_F(Interrupcoes, LeituraSoERepetidaSeInterrompida)
{
    const struct {
        const char* nome;
        std::initializer_list<std::pair<ssize_t, int>> chamadas;
        Causa causa;
        int codigo;
        size_t n;
    } casos[] = {
        {"interrupted three times, then read",
         {{-1, EINTR}, {-1, EINTR}, {-1, EINTR}},
         Causa::nenhuma,
         0,
         2},
        {"interrupted, then failed", {{-1, EINTR}, {-1, EIO}}, Causa::entrada_saida, EIO, 0},
        {"interrupted, then the end", {{-1, EINTR}, {0, EINTR}}, Causa::nenhuma, 0, 0},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return std::string(c.nome); }));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_EQ(write(tubo_[1], "42", 2), 2);
        falsas_read.preparar(STDIN_FILENO, caso.chamadas);
        Resultado r{};
        char buf[8];
        {
            const NaEntrada na_entrada(tubo_[0]);
            Es es = es_padrao();
            r = es.ler(es.contexto, buf, sizeof buf);
        }

        EXPECT_EQ(r.causa, caso.causa) << "error " << r.codigo;
        EXPECT_EQ(r.codigo, caso.codigo);
        EXPECT_TRUE(falsas_read.usadas());
        ASSERT_EQ(r.n, caso.n);
        EXPECT_EQ(std::string(buf, r.n), std::string("42", r.n));
        char resto[2];  // what the case did not read, so that the next starts empty
        const auto deixado = static_cast<ssize_t>(sizeof resto - r.n);
        ASSERT_EQ(deixado == 0 ? 0 : read(tubo_[0], resto, sizeof resto - r.n), deixado);
    }
}

// Interrupted, then cut short: the rest is written, and every byte once.
TEST_F(Interrupcoes, EscritaERepetidaAteTudoSerEscrito)
{
    falsas_write.preparar(tubo_[1],
                          {{-1, EINTR}, {3, 0}, {-1, EINTR}});  // "lan" said to be written
    Es es = es_padrao();
    const Resultado r = es.escrever(es.contexto, tubo_[1], "lan\347amentos", 11);
    close(tubo_[1]);
    tubo_[1] = -1;
    char buf[32];
    const ssize_t lidos = read(tubo_[0], buf, sizeof buf);

    EXPECT_EQ(r.causa, Causa::nenhuma) << "error " << r.codigo;
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.n, 11U);
    ASSERT_EQ(lidos, 8);
    EXPECT_EQ(std::string(buf, 8), "\347amentos");
    EXPECT_TRUE(falsas_write.usadas());
}

// A device that takes nothing would be asked forever: it is an error.
TEST_F(Interrupcoes, EscritaQueNadaLevaEUmErro)
{
    falsas_write.preparar(tubo_[1], {{0, 0}});
    Es es = es_padrao();
    const Resultado r = es.escrever(es.contexto, tubo_[1], "x", 1);

    EXPECT_EQ(r.causa, Causa::entrada_saida);
    EXPECT_EQ(r.codigo, EIO);
}

TEST(Falhas, TrazemSuaCausa)
{
    Es es = es_padrao();
    const int cheio = open("/dev/full", O_WRONLY);
    ASSERT_GE(cheio, 0);
    const Resultado r_cheio = es.escrever(es.contexto, cheio, "x", 1);
    EXPECT_EQ(r_cheio.causa, Causa::espaco);
    EXPECT_EQ(r_cheio.n, 0U);
    EXPECT_EQ(r_cheio.codigo, ENOSPC);
    close(cheio);
    EXPECT_EQ(es.escrever(es.contexto, cheio, "x", 1).causa, Causa::descritor);

    const int raiz = open("/", O_RDONLY);
    ASSERT_GE(raiz, 0);
    Resultado r{};
    {
        const NaEntrada na_entrada(raiz);
        char buf[8];
        r = es.ler(es.contexto, buf, sizeof buf);
    }
    close(raiz);
    EXPECT_EQ(r.causa, Causa::diretorio);
}

TEST(Falhas, CadaErrnoTemSuaCausa)
{
    const struct {
        int e;
        Causa causa;
    } casos[] = {
        {EISDIR, Causa::diretorio},      {EBADF, Causa::descritor},     {EIO, Causa::entrada_saida},
        {ENOSPC, Causa::espaco},         {EFBIG, Causa::grande},        {EDQUOT, Causa::cota},
        {EACCES, Causa::permissao},      {EINVAL, Causa::argumento},    {ENXIO, Causa::dispositivo},
        {EROFS, Causa::somente_leitura}, {EAGAIN, Causa::indisponivel}, {EPIPE, Causa::pipe},
        {EPROTO, Causa::outra},          {ENOENT, Causa::outra},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) { return c.e; }));
    for (const auto& caso : casos) {
        EXPECT_EQ(causa_errno(caso.e), caso.causa) << "errno " << caso.e;
    }
}

TEST(Devolver, PoeAEntradaDeVoltaNoPrimeiroByteNaoUsado)
{
    char nome[] = "/tmp/dados_posix_test_XXXXXX";
    const int f = mkstemp(nome);
    ASSERT_GE(f, 0);
    unlink(nome);
    ASSERT_EQ(write(f, "1 4 resto", 9), 9);
    ASSERT_EQ(lseek(f, 0, SEEK_SET), 0);
    Resultado r{};
    off_t pos = 0;
    {
        const NaEntrada na_entrada(f);
        Es es = es_padrao();
        char buf[16];
        r = es.ler(es.contexto, buf, sizeof buf);
        es.devolver(es.contexto, 6);
        pos = lseek(STDIN_FILENO, 0, SEEK_CUR);
    }
    close(f);

    EXPECT_EQ(r.n, 9U);
    EXPECT_EQ(pos, 3);
}

const char* ou_traco(const char* s)
{
    return s != nullptr ? s : "-";
}

TEST(Localidade, DizUtf8ComoOPosixONomeia)
{
    const struct {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    } casos[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "pt_BR.utf8", true},
        {nullptr, nullptr, "pt_PT.Utf-8@euro", true},
        {nullptr, "UTF-8", nullptr, true},  // macOS
        // An empty one is not set, in front of a UTF-8 one or behind it.
        {"", "UTF-8", "C", true},
        {"", nullptr, "C.UTF-8", true},
        {nullptr, "", "C.UTF-8", true},
        {"", "", "C.UTF-8", true},
        {"C.UTF-8", "", "", true},
        {nullptr, "C.UTF-8", "", true},
        {"", "", "", false},
        {"C", nullptr, "C.UTF-8", false},
        {"POSIX", "C.UTF-8", "C.UTF-8", false},
        {nullptr, nullptr, "pt_BR.ISO-8859-1", false},
        {nullptr, nullptr, "pt_BR", false},
        {nullptr, nullptr, "C.UTF-16", false},
        {nullptr, nullptr, "C.UTF-8x", false},
        {nullptr, nullptr, "C.UTF", false},
        {nullptr, nullptr, "C.UTF-7", false},  // the same length as UTF-8, one byte off
        {nullptr, nullptr, "C.XTF-8", false},
        {nullptr, nullptr, "C.UTF_8", false},
        {nullptr, nullptr, "C.utf7", false},
        {nullptr, nullptr, "", false},
        {nullptr, nullptr, nullptr, false},
    };
    ASSERT_TRUE(tabela_valida(casos, [](const auto& c) {
        return std::make_tuple(texto(c.lc_all), texto(c.lc_ctype), texto(c.lang));
    }));
    for (const auto& c : casos) {
        EXPECT_EQ(locale_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
            << ou_traco(c.lc_all) << " " << ou_traco(c.lc_ctype) << " " << ou_traco(c.lang);
    }
}

// A file on descriptor 1, read back whole afterwards.
class Arquivo : public ::testing::Test {
protected:
    void SetUp() override
    {
        char nome[] = "/tmp/dados_posix_test_XXXXXX";
        fd_ = mkstemp(nome);
        ASSERT_GE(fd_, 0);
        unlink(nome);
    }
    void TearDown() override { close(fd_); }
    // From a buffer of exactly the bytes, so that a read past them is a
    // fault the sanitizers' build sees.
    Resultado escrever(Es es, const std::string& bytes) const
    {
        const std::vector<char> exatos(bytes.begin(), bytes.end());
        const NaEntrada na_saida(fd_, STDOUT_FILENO);
        // A Resultado holds no pointer into the buffer.
        // cppcheck-suppress returnDanglingLifetime
        return es.escrever(es.contexto, STDOUT_FILENO, exatos.data(), exatos.size());
    }
    std::string lido() const
    {
        std::string s;
        char buf[4096];
        for (ssize_t k = 0; (k = pread(fd_, buf, sizeof buf, static_cast<off_t>(s.size()))) > 0;) {
            s.append(buf, static_cast<std::size_t>(k));
        }
        return s;
    }

    int fd_ = -1;
};

TEST_F(Arquivo, Utf8DaDoisBytesACadaByteDesde0x80)
{
    std::string bytes;
    std::string esperado;
    for (int vez = 0; vez < 4; ++vez) {  // some 1,500 bytes: several of the program's buffers
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
            if (b < 0x80) {
                esperado += static_cast<char>(b);
            } else {
                esperado += static_cast<char>(0xC0 | b >> 6);
                esperado += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
    }
    chamadas_de_write = 0;
    const Resultado r = escrever(es_posix(true, false), bytes);
    EXPECT_EQ(r.causa, Causa::nenhuma);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.n, bytes.size());
    EXPECT_LE(chamadas_de_write, 4) << "the 1,536 bytes of UTF-8 go in pieces of 512";
    EXPECT_EQ(lido(), esperado);
    EXPECT_EQ(lido().substr(esperado.size() - 2), "\303\277");
}

// After one ASCII byte every piece of the converted text ends odd: the
// last byte from 0x80 of each piece must still find room for its two.
TEST_F(Arquivo, PedacosUtf8DeFimImparGuardamOsDoisBytes)
{
    const std::string bytes = "a" + std::string(600, '\377');
    std::string esperado = "a";
    for (int k = 0; k < 600; ++k) {
        esperado += "\303\277";
    }
    EXPECT_EQ(escrever(es_posix(true, false), bytes).causa, Causa::nenhuma);
    EXPECT_EQ(lido(), esperado);
}

// Each Es keeps its own choice: one made later changes nothing of another.
TEST_F(Arquivo, SemUtf8OsBytesVaoComoSao)
{
    const Es utf8 = es_posix(true, false);
    const std::string bytes = "lan\347amentos\n\377";
    EXPECT_EQ(escrever(es_posix(false, true), bytes).causa, Causa::nenhuma);  // 2's, not 1's
    EXPECT_EQ(lido(), bytes);
    EXPECT_EQ(escrever(utf8, "\347").causa, Causa::nenhuma);
    EXPECT_EQ(lido(), bytes + "\303\247");
}

// The file may grow to 700 bytes only: the converted text fails in its
// second piece, and nothing is written after the failure.
TEST_F(Arquivo, Utf8ParaNumaEscritaQueFalha)
{
    struct rlimit antes = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    struct sigaction sa = {};
    struct sigaction sa_antes = {};
    sa.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &sa, &sa_antes), 0);
    struct rlimit limite = antes;
    limite.rlim_cur = 700;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const Resultado r = escrever(es_posix(true, true), std::string(1000, '\347'));
    setrlimit(RLIMIT_FSIZE, &antes);
    sigaction(SIGXFSZ, &sa_antes, nullptr);

    EXPECT_EQ(r.causa, Causa::grande);
    std::string esperado;
    for (int k = 0; k < 350; ++k) {
        esperado += "\303\247";
    }
    EXPECT_EQ(lido(), esperado);
}

// A pseudo-terminal's two ends, for a standard descriptor that is a terminal.
class Terminal {
public:
    Terminal()
    {
        mestre_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre_ >= 0 && grantpt(mestre_) == 0 && unlockpt(mestre_) == 0) {
            escravo_ = open(ptsname(mestre_), O_RDWR | O_NOCTTY);
        }
    }
    ~Terminal()
    {
        for (const int fd : {escravo_, mestre_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    int escravo() const { return escravo_; }

private:
    int mestre_ = -1;
    int escravo_ = -1;
};

// The line end read is on the screen only where standard input is a
// terminal that echoes, and standard output that same terminal.
TEST(Terminal, LinhaSoTerminadaOndeOTerminalAEcoou)
{
    const Terminal um;
    const Terminal outro;
    ASSERT_GE(um.escravo(), 0);
    ASSERT_GE(outro.escravo(), 0);
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    termios sem_eco{};
    ASSERT_EQ(tcgetattr(outro.escravo(), &sem_eco), 0);
    sem_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(tcsetattr(outro.escravo(), TCSANOW, &sem_eco), 0);
    const struct {
        const char* o_que;
        int entrada;
        int saida;
        bool fim_de_linha;
        bool terminada;
    } casos[] = {
        {"the same terminal, a line end read", um.escravo(), um.escravo(), true, true},
        {"the same terminal, no line end read", um.escravo(), um.escravo(), false, false},
        {"output to a pipe", um.escravo(), tubo[1], true, false},
        {"output to another terminal", um.escravo(), outro.escravo(), true, false},
        {"input from a pipe", tubo[0], um.escravo(), true, false},
        {"a terminal that does not echo", outro.escravo(), outro.escravo(), true, false},
    };
    ASSERT_TRUE(tabela_valida(
        casos, [](const auto& c) { return std::make_tuple(c.entrada, c.saida, c.fim_de_linha); }));
    for (const auto& caso : casos) {
        bool terminada = false;
        {
            const NaEntrada na_entrada(caso.entrada);
            const NaEntrada na_saida(caso.saida, STDOUT_FILENO);
            Es es = es_padrao();
            terminada = es.linha_terminada(es.contexto, caso.fim_de_linha);
        }
        EXPECT_EQ(terminada, caso.terminada) << caso.o_que;
    }
    close(tubo[0]);
    close(tubo[1]);
}

}  // namespace
