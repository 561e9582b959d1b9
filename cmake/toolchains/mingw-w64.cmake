# SPDX-License-Identifier: MIT
# Cross-builds the Windows program from Debian with MinGW-w64 (packages
# g++-mingw-w64-x86-64-posix, and wine to run what it builds).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program, the tests too, carries its C++ runtime, so that wine finds
# no DLL missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(DADOS_WINE wine)
if(DADOS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DADOS_WINE})
endif()
