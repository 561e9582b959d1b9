# SPDX-License-Identifier: MIT
# The page that runs the WebAssembly module in a browser, as two release
# files: the folder web/ for any static host, and dados-VERSION-web.html,
# the same page in one file that works opened from disk. The page runs the
# release module itself where the browser can suspend it (JSPI), and
# otherwise the same module passed through binaryen's asyncify, with only
# fd_read instrumented, the one call that waits.
option(DADOS_WEB_TESTS "Test the page in Debian's chromium and firefox-esr (npm ci --prefix tests/web first)" OFF)
set(dados_web_tests OFF)
if(DADOS_WEB_TESTS AND BUILD_TESTING)
  set(dados_web_tests ON)
  enable_testing()
endif()

# Where something is missing, a test says what, in place of those it stops.
function(dados_web_missing what)
  string(JOIN ", " missing ${ARGN})
  if(dados_web_tests)
    message(WARNING "dados: ${what} need ${missing}; ctest will fail until they are installed")
    add_test(NAME web_prerequisites COMMAND ${CMAKE_COMMAND} "-DMISSING=${missing}"
             -P ${PROJECT_SOURCE_DIR}/tests/missing.cmake)
    set_tests_properties(web_prerequisites PROPERTIES LABELS web)
  else()
    message(WARNING "dados: ${what} needs ${missing}; it is not built")
  endif()
endfunction()

# Notes what is missing where found is false.
macro(dados_web_need found what)
  if(NOT ${found})
    list(APPEND missing "${what}")
  endif()
endmacro()

find_program(DADOS_WASM_OPT wasm-opt)
set(missing)
dados_web_need(DADOS_WASM_OPT "binaryen's wasm-opt (Debian: binaryen)")
dados_web_need(DADOS_NODE "Node (Debian: nodejs)")
if(missing)
  dados_web_missing("the web page" ${missing})
  return()
endif()

set(dados_site ${CMAKE_BINARY_DIR}/web)
set(dados_web_files index.html estilo.css textos.js wasi.js consola.js grafico.js pagina.js)
set(dados_site_files)
foreach(f IN LISTS dados_web_files)
  add_custom_command(OUTPUT ${dados_site}/${f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${dados_site}/${f}
                     DEPENDS ${PROJECT_SOURCE_DIR}/web/${f})
  list(APPEND dados_site_files ${dados_site}/${f})
endforeach()
add_custom_command(OUTPUT ${dados_site}/dados.wasm
                   COMMAND ${CMAKE_COMMAND} -E copy ${dados_wasm} ${dados_site}/dados.wasm
                   DEPENDS ${CMAKE_BINARY_DIR}/${dados_wasm})
add_custom_command(OUTPUT ${dados_site}/dados-asyncify.wasm
                   COMMAND ${DADOS_WASM_OPT} ${dados_wasm} --asyncify
                           --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read -O2
                           -o ${dados_site}/dados-asyncify.wasm
                   DEPENDS ${CMAKE_BINARY_DIR}/${dados_wasm})
list(APPEND dados_site_files ${dados_site}/dados.wasm ${dados_site}/dados-asyncify.wasm)
set(dados_one_file ${CMAKE_BINARY_DIR}/dados-${PROJECT_VERSION}-web.html)
add_custom_command(OUTPUT ${dados_one_file}
                   COMMAND ${DADOS_NODE} ${PROJECT_SOURCE_DIR}/cmake/web-one-file.mjs ${dados_site}
                           ${dados_one_file}
                   DEPENDS ${dados_site_files} ${PROJECT_SOURCE_DIR}/cmake/web-one-file.mjs)
add_custom_target(dados_web ALL DEPENDS ${dados_site_files} ${dados_one_file})

if(NOT dados_web_tests)
  return()
endif()
# The browser tests: in each browser, the cases and the random
# differential, all under the label web.
find_package(Python3 COMPONENTS Interpreter)
find_program(DADOS_CHROMIUM chromium)
find_program(DADOS_FIREFOX NAMES firefox-esr firefox)
set(dados_puppeteer OFF)
if(EXISTS ${PROJECT_SOURCE_DIR}/tests/web/node_modules/puppeteer-core/package.json)
  set(dados_puppeteer ON)
endif()
dados_web_need(DADOS_CHROMIUM "Chromium (Debian: chromium)")
dados_web_need(DADOS_FIREFOX "Firefox (Debian: firefox-esr)")
dados_web_need(Python3_Interpreter_FOUND "Python 3 (Debian: python3)")
dados_web_need(dados_puppeteer "puppeteer-core (npm ci --prefix tests/web)")
if(missing)
  dados_web_missing("the page's tests" ${missing})
  return()
endif()
foreach(browser chromium firefox)
  string(TOUPPER ${browser} b)
  add_test(NAME web_${browser}
           COMMAND ${DADOS_NODE} ${PROJECT_SOURCE_DIR}/tests/web/pagina.mjs ${browser} ${DADOS_${b}}
                   ${dados_site} ${dados_one_file} ${dados_host_program} ${CMAKE_BINARY_DIR})
  add_test(NAME web_differential_${browser}
           COMMAND ${DADOS_NODE} ${PROJECT_SOURCE_DIR}/tests/web/diferencial.mjs ${browser}
                   ${DADOS_${b}} ${dados_site} ${Python3_EXECUTABLE} 200)
  set_tests_properties(web_${browser} web_differential_${browser} PROPERTIES LABELS web TIMEOUT 900)
endforeach()
