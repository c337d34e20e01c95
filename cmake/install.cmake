# Installs the library: the public headers (include/fieldedit/), the
# libraries, a CMake package (find_package(fieldedit) gives fieldedit::fieldedit)
# and a pkg-config file.
include(CMakePackageConfigHelpers)

install(DIRECTORY include/fieldedit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(TARGETS fieldedit fieldedit_console fieldedit_terminal fieldedit_editor fieldedit_screen EXPORT fieldeditTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT fieldeditTargets NAMESPACE fieldedit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit)

configure_package_config_file(cmake/fieldeditConfig.cmake.in ${PROJECT_BINARY_DIR}/fieldeditConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fieldeditConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fieldeditConfig.cmake ${PROJECT_BINARY_DIR}/fieldeditConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fieldedit)

file(RELATIVE_PATH fieldedit_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/fieldedit.pc.in ${PROJECT_BINARY_DIR}/fieldedit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fieldedit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
