// SPDX-License-Identifier: MIT
#pragma once
// Every public header includes this one first, so a program compiled in an
// older language mode stops here with the cause rather than deep inside a
// header at the first C++20 construct. MSVC keeps __cplusplus at 199711L
// unless /Zc:__cplusplus is given; _MSVC_LANG carries its /std: mode.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) <= 201703L
#error "fieldedit needs C++20: compile with -std=c++20 (MSVC: /std:c++20) or later; pkg-config --cflags fieldedit and CMake's fieldedit::fieldedit give it"
#endif

// What a shared build of the library exports: everything its public headers
// declare, between FIELDEDIT_API_BEGIN and FIELDEDIT_API_END; the sources are
// compiled with hidden visibility, so nothing else leaves a library. The
// shared colour settings, inline variables, are exported too, so a program
// and the libraries share one copy of each.
#if defined(__GNUC__) || defined(__clang__)
#define FIELDEDIT_API_BEGIN _Pragma("GCC visibility push(default)")
#define FIELDEDIT_API_END _Pragma("GCC visibility pop")
#else
#define FIELDEDIT_API_BEGIN
#define FIELDEDIT_API_END
#endif
