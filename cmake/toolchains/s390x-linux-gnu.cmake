# SPDX-License-Identifier: MIT
# Cross-builds dados for Debian's s390x with g++-s390x-linux-gnu, run under
# qemu-user (qemu-s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(dados_triplet s390x-linux-gnu)
set(dados_emulator qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
