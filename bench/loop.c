/* SPDX-License-Identifier: MIT */
/* Runs a command COUNT times, each with standard input from FILE and
 * standard output on /dev/null, and prints the whole wall-clock time in
 * nanoseconds. Small, so that what it costs itself is the same for every
 * program measured. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    struct timespec a, b;
    long count, k;
    int status;
    pid_t pid;

    if (argc < 4)
        return 2;
    count = atol(argv[2]);
    clock_gettime(CLOCK_MONOTONIC, &a);
    for (k = 0; k < count; k++) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, argv[1], O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[3], &fa, NULL, argv + 3, environ) != 0)
            return 2;
        posix_spawn_file_actions_destroy(&fa);
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &b);
    printf("%ld\n", (b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec));
    return 0;
}
