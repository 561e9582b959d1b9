// SPDX-License-Identifier: MIT
// The POSIX platform file on real descriptors: signals that interrupt a
// blocked read or write change nothing, failures carry their cause, and
// unused input is put back where the input can seek.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "es.h"

namespace {

std::atomic<int> sinais{0};

// Puts a descriptor on standard input for the life of the object.
class NaEntrada {
public:
    explicit NaEntrada(int fd) : antes_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~NaEntrada()
    {
        if (antes_ >= 0) {
            dup2(antes_, STDIN_FILENO);
            close(antes_);
        } else {
            close(STDIN_FILENO);  // it was closed to begin with
        }
    }
    NaEntrada(const NaEntrada&) = delete;
    NaEntrada& operator=(const NaEntrada&) = delete;

private:
    int antes_;
};

// SIGUSR1 without SA_RESTART, so that a blocked call returns EINTR.
class Interrupcoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct sigaction sa = {};
        sa.sa_handler = [](int) { ++sinais; };
        sigemptyset(&sa.sa_mask);
        ASSERT_EQ(sigaction(SIGUSR1, &sa, &antes_), 0);
        ASSERT_EQ(pipe(tubo_), 0);
        sinais = 0;
    }
    void TearDown() override
    {
        sigaction(SIGUSR1, &antes_, nullptr);
        for (const int fd : tubo_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    // Signals `alvo` five times, a millisecond apart, while it is blocked on
    // the pipe; then lets it go on with `depois`.
    template <typename Depois> std::thread interromper(pthread_t alvo, Depois depois)
    {
        return std::thread([alvo, depois] {
            for (int k = 0; k < 5; ++k) {
                pthread_kill(alvo, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            depois();
        });
    }

    int tubo_[2] = {-1, -1};
    struct sigaction antes_ = {};
};

TEST_F(Interrupcoes, ReadIsRetried)
{
    Resultado r{};
    char buf[8];
    {
        const NaEntrada na_entrada(tubo_[0]);
        const int escrita = tubo_[1];
        std::thread t =
            interromper(pthread_self(), [escrita] { EXPECT_EQ(write(escrita, "42", 2), 2); });
        Es es = es_padrao();
        r = es.ler(es.dono, buf, sizeof buf);
        t.join();
    }

    EXPECT_EQ(r.causa, Causa::nenhuma) << "error " << r.codigo;
    ASSERT_EQ(r.n, 2U);
    EXPECT_EQ(std::string(buf, 2), "42");
    EXPECT_GE(sinais, 5);
}

TEST_F(Interrupcoes, WriteIsRetriedUntilAllIsWritten)
{
    const std::string bytes(1 << 18, 'a');  // four times what a pipe holds
    const int leitura = tubo_[0];
    std::string recebido;
    // Reads until the write end closes, so that a writer that gives up
    // early fails the test instead of hanging it.
    std::thread t = interromper(pthread_self(), [leitura, &recebido] {
        char buf[4096];
        for (ssize_t k = 0; (k = read(leitura, buf, sizeof buf)) > 0;) {
            recebido.append(buf, static_cast<std::size_t>(k));
        }
    });
    Es es = es_padrao();
    const Resultado r = es.escrever(es.dono, tubo_[1], bytes.data(), bytes.size());
    close(tubo_[1]);
    tubo_[1] = -1;
    t.join();

    EXPECT_EQ(r.causa, Causa::nenhuma) << "error " << r.codigo;
    EXPECT_EQ(r.n, bytes.size());
    EXPECT_EQ(recebido, bytes);
    EXPECT_GE(sinais, 5);
}

TEST(Falhas, CarryTheirCause)
{
    Es es = es_padrao();
    const int cheio = open("/dev/full", O_WRONLY);
    ASSERT_GE(cheio, 0);
    EXPECT_EQ(es.escrever(es.dono, cheio, "x", 1).causa, Causa::espaco);
    close(cheio);
    EXPECT_EQ(es.escrever(es.dono, cheio, "x", 1).causa, Causa::descritor);

    const int raiz = open("/", O_RDONLY);
    ASSERT_GE(raiz, 0);
    Resultado r{};
    {
        const NaEntrada na_entrada(raiz);
        char buf[8];
        r = es.ler(es.dono, buf, sizeof buf);
    }
    close(raiz);
    EXPECT_EQ(r.causa, Causa::diretorio);
}

TEST(Devolver, PutsASeekableInputBackOnTheFirstUnusedByte)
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
        r = es.ler(es.dono, buf, sizeof buf);
        es.devolver(es.dono, 6);
        pos = lseek(STDIN_FILENO, 0, SEEK_CUR);
    }
    close(f);

    EXPECT_EQ(r.n, 9U);
    EXPECT_EQ(pos, 3);
}

}  // namespace
