# SPDX-License-Identifier: MIT
# Makes the HTML manual for the Windows zip: cmake -DMANDOC=... -DPAGE=dados.1
# -DOUT=dados.html -P html.cmake. The page says its language, so that a
# screen reader reads it in Portuguese; mandoc writes a bare <html>.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_VARIABLE html RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dados: mandoc could not make the HTML manual")
endif()
string(REPLACE "\n<html>\n" "\n<html lang=\"pt-BR\">\n" html "${html}")
file(WRITE ${OUT} "${html}")
