# SPDX-License-Identifier: MIT
# Debian packages through CPack (cpack -G DEB in a build tree): the library's
# development package and the demonstration, each with the copyright file and
# the changelog Debian's policy asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fieldedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The fieldedit authors")
# The Maintainer field: who builds the packages says so, as Debian's own tools
# take it (DEBFULLNAME and DEBEMAIL), or sets FIELDEDIT_PACKAGE_MAINTAINER.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(fieldedit_maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(fieldedit_maintainer_default "The fieldedit maintainers <maintainers@fieldedit.dev>")
endif()
set(FIELDEDIT_PACKAGE_MAINTAINER "${fieldedit_maintainer_default}" CACHE STRING
    "Maintainer of the Debian packages, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${FIELDEDIT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL development)
if(FIELDEDIT_BUILD_DEMO)
  list(APPEND CPACK_COMPONENTS_ALL demo)
endif()
if(FIELDEDIT_BUILD_DIALOG)
  list(APPEND CPACK_COMPONENTS_ALL dialog)
endif()
if(TARGET fieldedit-replay)
  list(APPEND CPACK_COMPONENTS_ALL replay)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE fieldedit)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libfieldedit-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The libraries are static: what a program built from them needs besides is
# the C++ library they were compiled against, whose symbols they reference,
# and utf8proc, which the console calls.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libutf8proc-dev")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REGEX MATCH "^[0-9]+" fieldedit_gcc_major ${CMAKE_CXX_COMPILER_VERSION})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-${fieldedit_gcc_major}-dev | libstdc++-dev, libutf8proc-dev")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "PC-style 80x25 text screen and field editor for terminals (development)
fieldedit is a C++20 library that brings a PC-style 80 x 25 colour text
screen to terminals: a multi-field input editor, a double-line frame, text
justification and pop-up windows that restore what they covered, on a
console model with a terminal driver and an in-memory backend for headless
tests.

This package holds the headers, the static libraries, the CMake package and
the pkg-config file.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME fieldedit-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DEMO_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEMO_DESCRIPTION
    "demonstration of the fieldedit text screen library
fieldedit-demo paints an instruction screen with eight sample fields to
edit on a PC-style 80 x 25 colour text screen in the terminal, then shows
the texts entered and three sample pop-up windows. fieldedit-probe checks
what a terminal does with the sequences fieldedit sends it.")
set(CPACK_DEBIAN_DIALOG_PACKAGE_NAME fieldedit-dialog)
set(CPACK_DEBIAN_DIALOG_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DIALOG_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DIALOG_DESCRIPTION
    "whiptail and dialog boxes for shell scripts on a PC-style text screen
fieldedit-dialog takes whiptail's and dialog's command line (message boxes,
yes/no questions, input and password boxes, menus, check and radio lists,
gauges and forms) and gives the same results and exit statuses, so that
scripts may call it in their place; called through a link named whiptail or
dialog it answers as that one.")
set(CPACK_DEBIAN_REPLAY_PACKAGE_NAME fieldedit-replay)
set(CPACK_DEBIAN_REPLAY_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_REPLAY_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_REPLAY_DESCRIPTION
    "replays a recorded terminal session as a test
fieldedit-replay runs a program in a pseudo-terminal of an asciicast
recording's size, types the recorded keys and makes the recorded resizes,
and compares each screen the program shows before a key with the
recording's, cell by cell: glyph, colours and cursor. Any fieldedit program
records such a session with FIELDEDIT_RECORD=FILE; --update writes the
recording anew after an intended change.")
# Each package's description starts with its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

# /usr/share/doc/<package>/copyright and changelog.gz for each package.
string(TIMESTAMP fieldedit_release_date "%a, %d %b %Y 00:00:00 +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/debian/changelog
     "fieldedit (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}: see CHANGELOG.md in /usr/share/doc/libfieldedit-dev.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${fieldedit_release_date}\n")
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(fieldedit_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
foreach(component ${CPACK_COMPONENTS_ALL})
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} RENAME copyright
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
