# SPDX-License-Identifier: MIT
# Makes the HTML manual for the Windows zip: cmake -DMANDOC=... -DPAGE=dados.1
# -DSTYLE=html.css -DOUT=dados.html -P html.cmake. The page says its language,
# so that a screen reader reads it in Portuguese (mandoc writes a bare
# <html>), and carries its stylesheet, so that it is one file in the zip.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_VARIABLE html RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dados: mandoc could not make the HTML manual")
endif()
file(READ ${STYLE} style)
string(REPLACE "\n<html>\n" "\n<html lang=\"pt-BR\">\n" html "${html}")
string(REPLACE "</head>" "<style>\n${style}</style>\n</head>" html "${html}")
file(WRITE ${OUT} "${html}")
