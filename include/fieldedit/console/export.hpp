// SPDX-License-Identifier: MIT
#pragma once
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
