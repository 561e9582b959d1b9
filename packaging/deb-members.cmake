# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made. cpack writes a .deb's three ar
# members with the umask's permissions (0600 under umask 077), and their
# headers keep them: each member's mode is set to 0644 in place, so that the
# package's bytes do not depend on the umask. The ar header is 60 bytes of
# ASCII: name 16, date 12, uid 6, gid 6, mode 8, size 10, then "`\n".
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  set(header 8)  # after "!<arch>\n"
  while(header LESS total)
    file(READ "${package}" fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode "${header} + 40")
    execute_process(COMMAND printf "100644  "
                    COMMAND dd of=${package} bs=1 seek=${mode} conv=notrunc status=none
                    RESULTS_VARIABLE failed)
    list(FILTER failed EXCLUDE REGEX "^0$")  # each command's status
    if(failed)
      message(FATAL_ERROR "dados: could not set the mode of a member of ${package}")
    endif()
    math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
