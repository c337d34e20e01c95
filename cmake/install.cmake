# SPDX-License-Identifier: MIT
# Installs the library (component development): the public headers
# (include/fieldedit/), the libraries, a CMake package (find_package(fieldedit)
# gives fieldedit::fieldedit) and a pkg-config file; and the demonstration
# (component demo) with its manual page and the README's pictures, in a folder
# of its own (share/doc/fieldedit-demo). The README,
# the changelog, the licence, the library guide and the design notes go with
# the library.
include(CMakePackageConfigHelpers)


# The headers of the backends that this build has: the Windows console's
# and the browser's only where their library is built and installed.
set(fieldedit_absent_backends windows browser)
if(WIN32)
  list(REMOVE_ITEM fieldedit_absent_backends windows)
elseif(EMSCRIPTEN)
  list(REMOVE_ITEM fieldedit_absent_backends browser)
endif()
set(fieldedit_header_exclusions)
foreach(backend ${fieldedit_absent_backends})
  list(APPEND fieldedit_header_exclusions PATTERN ${backend} EXCLUDE PATTERN ${backend}.hpp EXCLUDE)
endforeach()

install(DIRECTORY include/fieldedit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        ${fieldedit_header_exclusions})

set(fieldedit_libraries fieldedit fieldedit_console fieldedit_terminal fieldedit_editor fieldedit_screen)
if(fieldedit_bundled_utf8proc)
  list(APPEND fieldedit_libraries fieldedit_utf8proc)
endif()
if(WIN32)
  list(APPEND fieldedit_libraries fieldedit_windows)
elseif(EMSCRIPTEN)
  list(APPEND fieldedit_libraries fieldedit_browser)
endif()
install(TARGETS ${fieldedit_libraries} EXPORT fieldeditTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT development)
install(EXPORT fieldeditTargets NAMESPACE fieldedit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit
        COMPONENT development)

configure_package_config_file(cmake/fieldeditConfig.cmake.in ${PROJECT_BINARY_DIR}/fieldeditConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fieldeditConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fieldeditConfig.cmake ${PROJECT_BINARY_DIR}/fieldeditConfigVersion.cmake
              cmake/Findutf8proc.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit COMPONENT development)

file(RELATIVE_PATH fieldedit_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
if(fieldedit_bundled_utf8proc)
  set(fieldedit_pc_utf8proc -lfieldedit_utf8proc)
else()
  set(fieldedit_pc_utf8proc -lutf8proc)
endif()
configure_file(cmake/fieldedit.pc.in ${PROJECT_BINARY_DIR}/fieldedit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fieldedit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
install(FILES docs/library.md docs/design.md docs/terminals.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT development)

if(FIELDEDIT_BUILD_DEMO)
  install(TARGETS fieldedit-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  set(fieldedit_programs fieldedit-demo)
  if(TARGET fieldedit-probe)
    install(TARGETS fieldedit-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
    list(APPEND fieldedit_programs fieldedit-probe)
  endif()
  # Manual pages are installed compressed, as man and the distributions expect.
  set(fieldedit_manuals)
  foreach(program ${fieldedit_programs})
    set(manual ${PROJECT_BINARY_DIR}/${program}.1.gz)
    add_custom_command(OUTPUT ${manual}
                       COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/${program}.1 > ${manual}
                       DEPENDS docs/${program}.1 VERBATIM)
    list(APPEND fieldedit_manuals ${manual})
  endforeach()
  add_custom_target(fieldedit_manual ALL DEPENDS ${fieldedit_manuals})
  install(FILES ${fieldedit_manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT demo)
  install(FILES docs/instruction-screen.png docs/results-window.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/fieldedit-demo COMPONENT demo)
endif()
