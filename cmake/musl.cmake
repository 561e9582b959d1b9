# SPDX-License-Identifier: MIT
# Builds dados against musl (Debian's musl-tools): GCC's compiler with
# musl's headers and start files in place of glibc's (musl.specs), and no
# C++ library at all, which the program does not need. The gcc driver,
# unlike g++, links none. Only the C library's headers are found, so the
# program's sources stay free of any one C++ library's configuration.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER gcc)
# Hardened as Debian hardens its programs: a stack protector, and the
# relocations read-only once done.
set(CMAKE_CXX_FLAGS_INIT "-specs=${CMAKE_CURRENT_LIST_DIR}/musl.specs -fstack-protector-strong")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,relro -Wl,-z,now")
