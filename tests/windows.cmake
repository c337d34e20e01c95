# SPDX-License-Identifier: MIT
# The Windows build's tests, run under Wine (scripts/wine-run.sh): the unit
# tests of every part that builds for Windows, and the backend on the console
# Wine gives the program.
add_executable(fieldedit_unit_tests characters_test.cpp console_test.cpp table_cases_test.cpp demo_test.cpp editor_test.cpp
                                    error_stop_test.cpp key_decoder_test.cpp key_table.cpp keys_test.cpp screen_test.cpp
                                    text_table_test.cpp unicode_form_test.cpp
                                    wrap_test.cpp)
target_link_libraries(fieldedit_unit_tests PRIVATE fieldedit::fieldedit fieldedit_terminal fieldedit_demo_core
                                                   GTest::gtest_main)
fieldedit_warnings(fieldedit_unit_tests)
fieldedit_add_gtest(fieldedit_unit_tests)

add_executable(fieldedit_windows_tests windows_console_test.cpp)
target_link_libraries(fieldedit_windows_tests PRIVATE fieldedit::fieldedit fieldedit_demo_core GTest::gtest_main)
fieldedit_warnings(fieldedit_windows_tests)
fieldedit_add_gtest(fieldedit_windows_tests)
