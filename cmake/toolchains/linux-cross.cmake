# SPDX-License-Identifier: MIT
# What every Linux cross build shares; the file of each architecture sets
# CMAKE_SYSTEM_PROCESSOR, dados_triplet (Debian's cross compiler's prefix)
# and dados_emulator (qemu-user's program, or nothing where the host runs
# the binaries itself), then includes this one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${dados_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${dados_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${dados_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program, the tests too, is static, so that the emulator needs no
# copy of the target's shared libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
if(dados_emulator)
  find_program(DADOS_EMULATOR ${dados_emulator})
  if(DADOS_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DADOS_EMULATOR})
  endif()
endif()
