# SPDX-License-Identifier: MIT
# Builds dados as a WebAssembly module for WASI (preview1) from Debian's
# packages: clang 14 (clang), the C library wasi-libc, its compiler runtime
# (libclang-rt-14-dev-wasm32), the linker wasm-ld (lld-14) and LLVM's
# archiver and strip (llvm). As in the musl build there is no C++ library at
# all: the program needs none.
set(CMAKE_SYSTEM_NAME Generic)  # CMake 3.25 knows no WASI; Generic adds nothing of its own
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc's headers and libraries, as Debian lays them out: clang looks for
# them under the sysroot's include/ and lib/, in a folder named for the target.
set(CMAKE_SYSROOT /usr)
# A module is one whole program, with nothing to link at run time: there is
# no static or dynamic link to choose.
set(DADOS_STATIC_ONLY OFF)
# The 128-bit vectors of wasm SIMD, which every runtime the module is made
# for has (docs/web.md): the reader's steps over white space and words are
# then a few vector instructions for 16 bytes, where without them each lane
# is a scalar instruction of its own.
set(CMAKE_CXX_FLAGS_INIT "-msimd128")
# No C++ library to link: clang would otherwise ask for libc++, which no
# Debian package has for wasm32 (nor its headers, so none can be included).
# The stack goes first in memory, below the data: a stack that overflows
# then runs below address 0 and traps, where after the data it would write
# over them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib++ -Wl,--stack-first")
# Nothing is found on the host: the module cannot use the host's libraries.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The archiver, its index and the strip must know WebAssembly: GNU ar, which
# knows no WebAssembly object, writes an archive without the symbol index
# that wasm-ld needs. So LLVM's tools are required, never the host's binutils.
foreach(tool ar ranlib strip)
  string(TOUPPER ${tool} name)
  find_program(DADOS_${name} NAMES llvm-${tool}-14 llvm-${tool})
  if(NOT DADOS_${name})
    message(FATAL_ERROR "dados: the WebAssembly build needs llvm-${tool} (Debian: llvm)")
  endif()
  set(CMAKE_${name} ${DADOS_${name}})
endforeach()
# The tests run the module through Node's WASI, with the real descriptors.
find_program(DADOS_NODE node)
if(DADOS_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DADOS_NODE} ${CMAKE_CURRENT_LIST_DIR}/../../packaging/dados-wasi.mjs)
endif()
