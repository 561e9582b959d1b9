# SPDX-License-Identifier: MIT
# The messages that docs/usage.md promises, as a header for the C++ tests and
# the fuzzer (target dados_promised): the program is held to the words its
# users read. Needs Python 3.
if(NOT TARGET dados_promised)
  set(promised ${CMAKE_CURRENT_BINARY_DIR}/promised/prometido.h)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/promised)
  add_custom_command(OUTPUT ${promised}
                     COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/texts.py
                             --header ${promised}
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/usage.md
                             ${PROJECT_SOURCE_DIR}/tests/e2e/texts.py)
  add_custom_target(dados_promised_header DEPENDS ${promised})
  add_library(dados_promised INTERFACE)
  target_include_directories(dados_promised INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/promised)
  add_dependencies(dados_promised dados_promised_header)
endif()
