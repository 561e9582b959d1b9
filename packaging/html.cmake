# SPDX-License-Identifier: MIT
# Makes the HTML manual for the Windows zip and the page: cmake -DMANDOC=... -DPAGE=dados.1
# -DSTYLE=html.css [-DTITLE=...] -DOUT=dados.html -P html.cmake. The page
# says its language, so that a screen reader reads it in Portuguese (mandoc
# writes a bare <html>), and carries its stylesheet, so that it is one file
# in the zip.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_VARIABLE html RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dados: mandoc could not make the HTML manual")
endif()
file(READ ${STYLE} style)
string(REPLACE "\n<html>\n" "\n<html lang=\"pt-BR\">\n" html "${html}")
string(REPLACE "</head>" "<style>\n${style}</style>\n</head>" html "${html}")
# A browser's tab and bookmark show the title: where one is given, it
# stands for mandoc's, the page's DADOS(1), which says nothing to a person
# who opened the zip.
if(DEFINED TITLE)
  string(REGEX REPLACE "<title>[^<]*</title>" "<title>${TITLE}</title>" html "${html}")
endif()
file(WRITE ${OUT} "${html}")
