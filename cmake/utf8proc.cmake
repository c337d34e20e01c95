# SPDX-License-Identifier: MIT
# utf8proc::utf8proc for the console: the system's library, or, where the
# system has none for the target (a cross build for Windows or WebAssembly),
# built here from utf8proc's own sources, given as FIELDEDIT_UTF8PROC_SOURCE
# (the directory holding utf8proc.c, as in Debian's source package).
set(FIELDEDIT_UTF8PROC_SOURCE "" CACHE PATH "utf8proc's sources, built with the library instead of the system's")
if(FIELDEDIT_UTF8PROC_SOURCE)
  if(NOT EXISTS ${FIELDEDIT_UTF8PROC_SOURCE}/utf8proc.c)
    message(FATAL_ERROR "utf8proc's sources are not in ${FIELDEDIT_UTF8PROC_SOURCE}: "
                        "scripts/fetch-utf8proc.sh fetches them (scripts/setup-deps.sh runs it)")
  endif()
  enable_language(C)
  add_library(fieldedit_utf8proc STATIC ${FIELDEDIT_UTF8PROC_SOURCE}/utf8proc.c)
  add_library(utf8proc::utf8proc ALIAS fieldedit_utf8proc)
  set_target_properties(fieldedit_utf8proc PROPERTIES EXPORT_NAME utf8proc POSITION_INDEPENDENT_CODE ON)
  target_compile_definitions(fieldedit_utf8proc PUBLIC UTF8PROC_STATIC)
  target_include_directories(fieldedit_utf8proc PUBLIC $<BUILD_INTERFACE:${FIELDEDIT_UTF8PROC_SOURCE}>)
  set(fieldedit_bundled_utf8proc ON)
else()
  list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)
  find_package(utf8proc REQUIRED)
  set(fieldedit_bundled_utf8proc OFF)
endif()
