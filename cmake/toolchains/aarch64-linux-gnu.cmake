# SPDX-License-Identifier: MIT
# Cross-builds dados for Debian's arm64 with g++-aarch64-linux-gnu, run under
# qemu-user (qemu-aarch64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(dados_triplet aarch64-linux-gnu)
set(dados_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
