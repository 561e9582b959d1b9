/* SPDX-License-Identifier: MIT */
/* The floor under any run: a program whose start only exits, with no C
 * library at all. What an exec of it costs is what the kernel's exec, the
 * process and its exit cost; no program can start for less. Built with
 * -nostdlib -static. */
#include <sys/syscall.h>

void _start(void)
{
#if defined(__x86_64__)
    __asm__ volatile("syscall" : : "a"(SYS_exit_group), "D"(0) : "rcx", "r11", "memory");
#else
#error "the floor is written for x86-64"
#endif
    for (;;) {
    }
}
