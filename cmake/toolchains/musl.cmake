# SPDX-License-Identifier: MIT
# Builds dados against musl (Debian's musl-tools) as a static PIE: GCC's
# compiler with musl's headers, start files and C library in place of
# glibc's, and no C++ library at all, which the program does not need.
# Only the C library's and the compiler's own headers are found, so the
# program's sources stay free of any one C++ library's configuration.
# The host runs what it builds, so CMake is not told of another system: the
# static-link probe runs its program.
set(CMAKE_CXX_COMPILER gcc)
# rcrt1.o below starts a static PIE and nothing else.
set(DADOS_STATIC_ONLY PIE)
set(DADOS_C_LIBRARY musl)
set(musl /usr/lib/x86_64-linux-musl)
foreach(file include crtbeginS.o crtendS.o libgcc.a)
  execute_process(COMMAND gcc -print-file-name=${file} OUTPUT_VARIABLE gcc_${file}
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
# Hardened as Debian hardens its programs: a stack protector, and the
# relocations read-only once done.
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc -isystem /usr/include/x86_64-linux-musl -isystem ${gcc_include} -fstack-protector-strong")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -Wl,-z,relro -Wl,-z,now")
# The start files come before the objects and the C library and the end
# files after them, in every link CMake makes, its own checks included:
# rcrt1.o is musl's start for a static PIE.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> ${musl}/rcrt1.o ${musl}/crti.o ${gcc_crtbeginS.o} <OBJECTS> -o <TARGET> <LINK_LIBRARIES> -L${musl} -lc ${gcc_libgcc.a} ${gcc_crtendS.o} ${musl}/crtn.o")
