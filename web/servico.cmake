# SPDX-License-Identifier: MIT
# Writes the service worker: cmake -DIN=servico.js -DOUT=... -DDIR=SITE
# -DFILES="./ index.html ..." -DPROJECT_VERSION=... -P servico.cmake. Its
# digest of the page's files makes any change to one a new servico.js,
# which the browsers that visited the page find and install.
separate_arguments(files UNIX_COMMAND "${FILES}")
set(digests)
foreach(f IN LISTS files)
  if(NOT f STREQUAL "./")
    file(SHA256 "${DIR}/${f}" digest)
    string(APPEND digests "${digest} ${f}\n")
  endif()
endforeach()
string(SHA256 DADOS_CONTEUDO "${digests}")
string(SUBSTRING "${DADOS_CONTEUDO}" 0 16 DADOS_CONTEUDO)
set(DADOS_ARQUIVOS_DO_SITE "${FILES}")
configure_file("${IN}" "${OUT}" @ONLY)
