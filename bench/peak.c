/* SPDX-License-Identifier: MIT */
/* Runs a command and prints its peak resident memory in KiB on standard
 * error. Linux counts the memory of the forked process before exec in the
 * peak, so the parent has to be this small, not the Python script. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    struct rusage uso;
    int status;
    pid_t pid;

    if (argc < 2)
        return 2;
    pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0 || wait4(pid, &status, 0, &uso) < 0)
        return 2;
    fprintf(stderr, "peak %ld\n", uso.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
