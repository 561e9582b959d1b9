# SPDX-License-Identifier: MIT
# A run is mostly process start, which a static link makes much cheaper; a
# distribution's package links the shared C library instead, to get its
# security updates, and so does a plain build. The probe runs what it
# linked wherever the build can run it, so that a program that cannot
# start is never taken for one that links.
set(dados_links_statically OFF)
if(DADOS_SANITIZE OR DADOS_FUZZ)
  if(DADOS_STATIC)
    message(STATUS "dados: sanitizers need dynamic linking; DADOS_STATIC is ignored")
  endif()
elseif(DADOS_STATIC)
  set(static_flag -static)
  if(DADOS_STATIC STREQUAL "PIE")
    set(static_flag -static-pie)
    set_target_properties(dados dados_run dados_es PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS ${static_flag})
  set(CMAKE_REQUIRED_QUIET ON)
  if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
    include(CheckCXXSourceRuns)
    check_cxx_source_runs("int main() { return 0; }" DADOS_STATIC_RUNS${static_flag})
    set(dados_static_works ${DADOS_STATIC_RUNS${static_flag}})
  else()
    include(CheckCXXSourceCompiles)
    check_cxx_source_compiles("int main() { return 0; }" DADOS_STATIC_LINKS${static_flag})
    set(dados_static_works ${DADOS_STATIC_LINKS${static_flag}})
  endif()
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT dados_static_works)
    message(FATAL_ERROR "dados: DADOS_STATIC=${DADOS_STATIC}, but a program linked with "
                        "${static_flag} does not link or does not run here: install the static "
                        "C library (Debian: libc6-dev has it), or leave DADOS_STATIC OFF")
  endif()
  target_link_options(dados PRIVATE ${static_flag})
  set(dados_links_statically ON)
  message(STATUS "dados: linking with ${static_flag}")
endif()
