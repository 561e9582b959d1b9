# SPDX-License-Identifier: MIT
set(CPACK_PACKAGE_NAME dados)
set(CPACK_PACKAGE_VENDOR "the dados authors")
set(CPACK_PACKAGE_CONTACT ${DADOS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "dados asks how many times a die was thrown (1 to 50), then the result of
each throw (0 to 6), and prints how often each value from 0 to 5 came out.
It talks to the user in Portuguese: in UTF-8 to a terminal whose locale
is UTF-8, in ISO 8859-1 to any other terminal, a file or a pipe. It reads
its answers from a terminal, a file or a pipe.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/permissions.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb-members.cmake)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME dados-${PROJECT_VERSION}-win64)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Each package holds what a plain install puts in place and the package's
  # own documents, both installed into the one folder it packs.
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} dados ALL /
                                   ${CMAKE_BINARY_DIR} dados package_docs /)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DADOS_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The RPM for Fedora and openSUSE: the same texts, a Requires line that
  # rpmbuild finds from what the binary links, and no standard folder owned.
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP Applications/Productivity)
  set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
  set(CPACK_RPM_PACKAGE_AUTOREQ ON)
  # The same sources give the same bytes: the build time and the files' times
  # from SOURCE_DATE_EPOCH, and no host name.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${DADOS_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
  # A distribution package links the system's shared C library, so that it
  # gets the library's security updates: Debian refuses a static binary.
  if(dados_links_statically)
    set(CPACK_GENERATOR TGZ)
  else()
    set(CPACK_GENERATOR DEB TGZ)
  endif()
  # The tarball says what it holds: the processor, and the C library it
  # needs, or that it is static (the release, from the musl build).
  if(DADOS_C_LIBRARY STREQUAL "musl")
    set(dados_tarball ${CMAKE_SYSTEM_PROCESSOR}-linux-static)
  elseif(dados_links_statically)
    set(dados_tarball ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-static)
  else()
    set(dados_tarball ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  endif()
endif()
configure_file(packaging/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack-options.cmake)
# CPack's source package would pack the folder as it stands, build folders
# and all: the source release is tools/source-tarball's, from the tracked
# files alone. Its configuration goes where the build makes no
# package_source target from it.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/CPackSourceConfig-unused.cmake)
include(CPack)
