/* SPDX-License-Identifier: MIT */
/* The same job in plain C with stdio: the yardstick the C++ program is
 * measured against, built twice. As it is, it flushes before every read,
 * as the program must for a terminal, and pays a write for each prompt
 * where the output is a file or a pipe. With -DAO_STDIO it has no flush of
 * its own, so that stdio alone decides when to write (a full buffer, a
 * terminal's line, the exit): the stronger peer. Either stops at the end of
 * input instead of asking forever. */
#include <stdio.h>

static int ler(int *x)
{
    int r;

#ifndef AO_STDIO
    fflush(stdout);
#endif
    r = scanf("%i", x);
    if (r == 1)
        return 1;
    if (r == EOF)
        return 0;
    scanf("%*s");
    return 2;
}

int main(void)
{
    int dado[50], cont[7] = {0}, n = 0, x = 0, i, r;

    do {
        printf("Entre com o numero de lan\xe7" "amentos:\t");
        if ((r = ler(&n)) == 0)
            return 1;
    } while (r != 1 || n < 1 || n > 50);
    for (i = 0; i < n; i++) {
        do {
            printf("Entre com o resultado do lance  %d:\t", i + 1);
            if ((r = ler(&x)) == 0)
                return 1;
        } while (r != 1 || x < 0 || x > 6);
        dado[i] = x;
    }
    for (i = 0; i < n; i++)
        cont[dado[i]]++;
    for (i = 0; i < 7; i++)
        if (i < 6 || cont[i] > 0)
            printf("Valor  %d saiu:\t%d vezes\n", i, cont[i]);
    return fflush(stdout) == 0 ? 0 : 1;
}
