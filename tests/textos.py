# SPDX-License-Identifier: MIT
"""The bytes dados writes, as its users read them, for every Python driver
of the tests: the prompts, the report and the messages, in ISO 8859-1."""

COUNT = b"Entre com o numero de lan\xe7amentos:\t"
END = b"dados: a entrada terminou antes de todas as respostas\n"
READ_ERROR = b"dados: erro ao ler a entrada: "
WRITE_ERROR = b"dados: erro ao escrever na sa\xedda: "

# The causes after the colon, each with its line end.
IS_A_DIRECTORY = b"\xe9 um diret\xf3rio\n"
NOT_FOR_READING = b"n\xe3o est\xe1 aberta para leitura\n"
NOT_FOR_WRITING = b"n\xe3o est\xe1 aberta para escrita\n"
IO_ERROR = b"erro de entrada/sa\xedda no dispositivo\n"
NO_SPACE = b"n\xe3o h\xe1 espa\xe7o no dispositivo\n"
NOT_READY = b"est\xe1 em modo n\xe3o bloqueante e n\xe3o h\xe1 dados dispon\xedveis\n"
INVALID_INPUT = b"opera\xe7\xe3o inv\xe1lida na entrada padr\xe3o\n"
PIPE_CLOSED = b"o pipe foi fechado do outro lado\n"
TOO_LARGE = b"o arquivo excedeu o tamanho m\xe1ximo permitido\n"


def throw(*numbers):
    """The result prompts of the throws given, in turn."""
    return b"".join(b"Entre com o resultado do lance  %d:\t" % k for k in numbers)


def report(*counts):
    """The report lines for the counts of the values 0, 1, ... in order."""
    return b"".join(b"Valor  %d saiu:\t%d vezes\n" % (v, c) for v, c in enumerate(counts))
