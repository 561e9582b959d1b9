# SPDX-License-Identifier: MIT
# The release's date, which the manual page shows, is the one of the latest
# entry of packaging/changelog; that entry must be this version's. Its time,
# DADOS_EPOCH (seconds since 1970), is the time every release file carries,
# so that the same sources give the same bytes whenever they are built, from
# a clone or from the source tarball alike.
#
# Run as a script, `cmake -P cmake/version.cmake` prints the version and
# that time, for the release scripts that run without a build.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.20)
  get_filename_component(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  file(STRINGS ${PROJECT_SOURCE_DIR}/CMakeLists.txt dados_project REGEX "^project\\(dados VERSION ")
  if(NOT dados_project MATCHES "VERSION ([0-9.]+) ")
    message(FATAL_ERROR "dados: no version in the project() of ${PROJECT_SOURCE_DIR}/CMakeLists.txt")
  endif()
  set(PROJECT_VERSION ${CMAKE_MATCH_1})
else()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/packaging/changelog)
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog dados_changelog)
list(GET dados_changelog 0 dados_entry)
if(NOT dados_entry MATCHES "^dados \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dados: the latest entry of packaging/changelog is not for version "
                      "${PROJECT_VERSION} of project(): ${dados_entry}")
endif()
list(FILTER dados_changelog INCLUDE REGEX "^ -- ")
list(GET dados_changelog 0 dados_entry)
if(NOT dados_entry MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "dados: no date in packaging/changelog's latest entry, as "
                      "'Thu, 24 Dec 2026 12:00:00 +0000': ${dados_entry}")
endif()
set(dados_day ${CMAKE_MATCH_1})
set(dados_year ${CMAKE_MATCH_3})
set(dados_clock "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
set(dados_zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
set(dados_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND dados_months ${CMAKE_MATCH_2} dados_month)
if(dados_month LESS 0)
  message(FATAL_ERROR "dados: no month in packaging/changelog's latest entry: ${dados_entry}")
endif()
math(EXPR dados_month "${dados_month} + 1" OUTPUT_FORMAT DECIMAL)
# Days since 1970-01-01 of a date of the Gregorian calendar, counted in
# years that start on 1 March, so that the leap day ends a year (valid for
# any year from 1 on).
if(dados_month LESS 3)
  math(EXPR dados_y "${dados_year} - 1")
  math(EXPR dados_m "${dados_month} + 9")
else()
  set(dados_y ${dados_year})
  math(EXPR dados_m "${dados_month} - 3")
endif()
math(EXPR dados_days "${dados_y} * 365 + ${dados_y} / 4 - ${dados_y} / 100 + ${dados_y} / 400 + (153 * ${dados_m} + 2) / 5 + ${dados_day} - 1 - 719468")
math(EXPR DADOS_EPOCH "${dados_days} * 86400 + ${dados_clock} - ${dados_zone}")
if(dados_month LESS 10)
  set(dados_month 0${dados_month})
endif()
set(DADOS_DATE ${dados_year}-${dados_month}-${dados_day})
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${PROJECT_VERSION} ${DADOS_EPOCH}")
endif()
