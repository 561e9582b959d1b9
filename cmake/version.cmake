# SPDX-License-Identifier: MIT
# The release's date, which the manual page shows, is the one of the latest
# entry of packaging/changelog; that entry must be this version's.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog dados_changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/changelog)
list(GET dados_changelog 0 dados_entry)
if(NOT dados_entry MATCHES "^dados \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dados: the latest entry of packaging/changelog is not for version "
                      "${PROJECT_VERSION} of project(): ${dados_entry}")
endif()
list(FILTER dados_changelog INCLUDE REGEX "^ -- ")
list(GET dados_changelog 0 dados_entry)
if(NOT dados_entry MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "dados: no date in packaging/changelog's latest entry: ${dados_entry}")
endif()
set(dados_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND dados_months ${CMAKE_MATCH_2} dados_month)
math(EXPR dados_month "${dados_month} + 1" OUTPUT_FORMAT DECIMAL)
if(dados_month LESS 10)
  set(dados_month 0${dados_month})
endif()
set(DADOS_DATE ${CMAKE_MATCH_3}-${dados_month}-${CMAKE_MATCH_1})
