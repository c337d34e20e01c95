# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, whose C++ library has std::thread and std::mutex).
# Programs link statically, so they run with no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(fieldedit_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${fieldedit_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${fieldedit_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${fieldedit_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${fieldedit_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
