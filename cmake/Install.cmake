include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(zynqo_installed zynqo)
if(WIN32)
  list(APPEND zynqo_installed zyncore)
endif()
install(TARGETS ${zynqo_installed} EXPORT zynqoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zynqoTargets NAMESPACE zynqo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zynqo)
configure_package_config_file(cmake/zynqoConfig.cmake.in ${PROJECT_BINARY_DIR}/zynqoConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zynqo)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zynqoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zynqoConfig.cmake ${PROJECT_BINARY_DIR}/zynqoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zynqo)
# The pkg-config file finds the prefix from where it lies, so that an install under --prefix works too.
file(RELATIVE_PATH zynqo_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/zynqo.pc.in ${PROJECT_BINARY_DIR}/zynqo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zynqo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
