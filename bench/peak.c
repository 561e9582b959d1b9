/* SPDX-License-Identifier: MIT */
/* Runs a command and prints on standard error the peak resident memory, in
 * KiB, of the program itself: VmHWM of its own address space, read from
 * /proc as it exits. (ru_maxrss would count the forked launcher's image
 * before the exec too.) The command is traced only to stop it at its exit,
 * before its memory goes. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

static long vmhwm(pid_t pid)
{
    char path[64], line[256];
    long kib = -1;
    FILE *f;

    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    f = fopen(path, "r");
    if (f == NULL)
        return -1;
    while (fgets(line, sizeof line, f) != NULL)
        if (sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

int main(int argc, char **argv)
{
    long peak = -1;
    int status;
    pid_t pid;

    if (argc < 2)
        return 2;
    pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    /* The first stop is the exec's. */
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status))
        return 2;
    ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, NULL, NULL);
    for (;;) {
        if (waitpid(pid, &status, 0) < 0)
            return 2;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = vmhwm(pid);
            ptrace(PTRACE_CONT, pid, NULL, NULL);
        } else {
            /* Any other stop is a signal for the program: hand it on. */
            ptrace(PTRACE_CONT, pid, NULL, (void *)(long)WSTOPSIG(status));
        }
    }
    fprintf(stderr, "peak %ld\n", peak);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
