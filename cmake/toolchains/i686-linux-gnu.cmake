# SPDX-License-Identifier: MIT
# Cross-builds dados for Debian's i386 with g++-i686-linux-gnu; an x86-64 kernel
# runs the binaries itself.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(dados_triplet i686-linux-gnu)
set(dados_emulator "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
