# SPDX-License-Identifier: MIT
# GoogleTest for the tests: the system's package; when cross-building, where
# no GoogleTest for the target exists, built from the sources Debian's
# libgtest-dev ships.
set(FIELDEDIT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${FIELDEDIT_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# The tests of a GoogleTest program. Natively each test is found and run on
# its own; under an emulator every start costs seconds (Wine sets a prefix
# up), so the program runs once as one test. It passes only with GoogleTest's
# summary and no failure in it: a program that ends early with status 0 (a
# console event that ends the process) has not passed.
function(fieldedit_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test"
                                              FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
