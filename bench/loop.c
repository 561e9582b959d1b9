/* SPDX-License-Identifier: MIT */
/* Runs two commands COUNT times each, taking turns exec by exec, each run
 * with standard input from FILE and standard output on /dev/null, and
 * prints one line a turn: the wall-clock nanoseconds of A's run and of B's.
 * Taking turns puts both under the same load, whatever the machine does.
 * Small, so that what it costs itself is the same for every program. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static long run(const char *file, char *program)
{
    struct timespec a, b;
    char *argv[] = {program, NULL};
    posix_spawn_file_actions_t fa;
    int status;
    pid_t pid;

    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, file, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    clock_gettime(CLOCK_MONOTONIC, &a);
    if (posix_spawn(&pid, program, &fa, NULL, argv, environ) != 0)
        return -1;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    clock_gettime(CLOCK_MONOTONIC, &b);
    posix_spawn_file_actions_destroy(&fa);
    return (b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec);
}

int main(int argc, char **argv)
{
    long count, k;

    if (argc != 5)
        return 2;
    count = atol(argv[2]);
    for (k = 0; k < count; k++) {
        long ta = run(argv[1], argv[3]);
        long tb = run(argv[1], argv[4]);
        if (ta < 0 || tb < 0)
            return 2;
        printf("%ld %ld\n", ta, tb);
    }
    return 0;
}
