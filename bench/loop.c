/* SPDX-License-Identifier: MIT */
/* Runs two commands COUNT times each, taking turns exec by exec, each run
 * with standard input from FILE and standard output on /dev/null, and
 * prints one line a turn: A's wall-clock nanoseconds and CPU nanoseconds,
 * then B's. The CPU time is the run's user and system time as wait4
 * reports it: what the program itself cost, however long it waited for a
 * processor on a busy machine. Taking turns puts both under the same load,
 * whatever the machine does, and every other turn B goes first, so that
 * neither gains from what the other left in the caches. Small, so that what it costs itself is the
 * same for every program. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

struct cost {
    long wall, cpu;
};

static long nanoseconds(struct timeval t)
{
    return t.tv_sec * 1000000000L + t.tv_usec * 1000L;
}

static int run(const char *file, char *program, struct cost *c)
{
    struct timespec a, b;
    char *argv[] = {program, NULL};
    posix_spawn_file_actions_t fa;
    struct rusage ru;
    int status;
    pid_t pid;

    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, file, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    clock_gettime(CLOCK_MONOTONIC, &a);
    if (posix_spawn(&pid, program, &fa, NULL, argv, environ) != 0)
        return -1;
    if (wait4(pid, &status, 0, &ru) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    clock_gettime(CLOCK_MONOTONIC, &b);
    posix_spawn_file_actions_destroy(&fa);
    c->wall = (b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec);
    c->cpu = nanoseconds(ru.ru_utime) + nanoseconds(ru.ru_stime);
    return 0;
}

int main(int argc, char **argv)
{
    long count, k;

    if (argc != 5)
        return 2;
    count = atol(argv[2]);
    for (k = 0; k < count; k++) {
        struct cost a, b;
        int failed = k % 2 == 0 ? run(argv[1], argv[3], &a) < 0 || run(argv[1], argv[4], &b) < 0
                                : run(argv[1], argv[4], &b) < 0 || run(argv[1], argv[3], &a) < 0;
        if (failed)
            return 2;
        printf("%ld %ld %ld %ld\n", a.wall, a.cpu, b.wall, b.cpu);
    }
    return 0;
}
