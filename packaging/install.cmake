# SPDX-License-Identifier: MIT
include(GNUInstallDirs)
# The manual's examples are for the system the build is for: the Windows
# zip's HTML page gives them for cmd and PowerShell.
if(WIN32)
  set(DADOS_MANUAL_WINDOWS 1)
else()
  set(DADOS_MANUAL_WINDOWS 0)
endif()
configure_file(${PROJECT_SOURCE_DIR}/dados.1.in ${PROJECT_BINARY_DIR}/dados.1 @ONLY)
if(WIN32)
  # Windows has no man: the zip carries the manual as an HTML page.
  install(TARGETS dados RUNTIME DESTINATION .)
  # What a user reads: a guide in Portuguese, with Windows' line ends, and
  # the licence; the developers' documents stay in the sources. Both named
  # .txt, so that Explorer opens them.
  configure_file(packaging/LEIA-ME.txt.in LEIA-ME.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/LEIA-ME.txt
          DESTINATION .)
  find_program(DADOS_MANDOC mandoc)
  if(DADOS_MANDOC)
    add_custom_command(OUTPUT dados.html
                       COMMAND ${CMAKE_COMMAND} -DMANDOC=${DADOS_MANDOC}
                               -DPAGE=${CMAKE_CURRENT_BINARY_DIR}/dados.1
                               -DSTYLE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/html.css
                               "-DTITLE=Manual do dados ${PROJECT_VERSION}"
                               -DOUT=${CMAKE_CURRENT_BINARY_DIR}/dados.html
                               -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/html.cmake
                       DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/dados.1 packaging/html.cmake
                               packaging/html.css)
    add_custom_target(dados_html ALL DEPENDS dados.html)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dados.html DESTINATION .)
  else()
    message(WARNING "dados: mandoc not found (Debian: mandoc); the zip has no HTML manual")
  endif()
else()
  install(TARGETS dados RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Installed gzipped, as Debian and most systems keep manual pages; -n
  # leaves out the time, so that the same sources give the same bytes.
  add_custom_command(OUTPUT dados.1.gz
                     COMMAND gzip -9n -c ${CMAKE_CURRENT_BINARY_DIR}/dados.1 > dados.1.gz
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/dados.1)
  add_custom_command(OUTPUT changelog.gz
                     COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
                             > changelog.gz
                     DEPENDS packaging/changelog)
  add_custom_target(dados_gz ALL DEPENDS dados.1.gz changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dados.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The copyright file and the changelog are what a distribution writes
  # itself, in its own format: a plain install leaves them out, and only the
  # packages made here carry them, as a component of their own.
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT package_docs EXCLUDE_FROM_ALL)
endif()

# The WebAssembly module as a release file, stripped, and the Node runner
# beside it.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  set(dados_wasm dados-${PROJECT_VERSION}-wasm32-wasi.wasm)
  # Optimised by binaryen, as it always is: smaller than as linked (see
  # docs/performance.md), which the one-file page carries twice (the module
  # and its asyncify build) in base64. A step of the build's own, with fixed flags (see
  # src/CMakeLists.txt for why clang never runs wasm-opt by itself).
  find_program(DADOS_WASM_OPT wasm-opt)
  if(NOT DADOS_WASM_OPT)
    message(FATAL_ERROR "dados: the WebAssembly build needs binaryen's wasm-opt (Debian: binaryen)")
  endif()
  add_custom_command(OUTPUT ${dados_wasm}
                     COMMAND ${DADOS_WASM_OPT} -O2 $<TARGET_FILE:dados> -o ${dados_wasm}.opt
                     COMMAND ${CMAKE_STRIP} -o ${dados_wasm} ${dados_wasm}.opt
                     COMMAND ${CMAKE_COMMAND} -E remove ${dados_wasm}.opt
                     COMMAND ${CMAKE_COMMAND} -DFILE=${dados_wasm}
                             -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/data-file.cmake
                     DEPENDS dados packaging/data-file.cmake)
  add_custom_command(OUTPUT dados-wasi.mjs
                     COMMAND ${CMAKE_COMMAND} -E copy
                             ${CMAKE_CURRENT_SOURCE_DIR}/packaging/dados-wasi.mjs dados-wasi.mjs
                     DEPENDS packaging/dados-wasi.mjs)
  add_custom_target(dados_wasm ALL DEPENDS ${dados_wasm} dados-wasi.mjs)
  # (The site's own folder in the build is web/: CMake's files for the
  # page go beside it.)
  set(dados_site ${PROJECT_BINARY_DIR}/web)
  set(dados_one_file ${PROJECT_BINARY_DIR}/dados-${PROJECT_VERSION}-web.html)
  add_subdirectory(web web-build)
endif()
