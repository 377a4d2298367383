# Install rules: headers, both libraries, zuvconsole, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

set(ZUVUNITTESTING_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zuvunittesting")

install(TARGETS zuvcore zuvunittesting
    EXPORT zuvunittestingTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET zuvconsole)
    install(TARGETS zuvconsole EXPORT zuvunittestingTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/zuvunittesting" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform/include/zuvcore" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT zuvunittestingTargets NAMESPACE zuvunittesting:: DESTINATION ${ZUVUNITTESTING_CMAKE_DIR})
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/zuvunittestingConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/zuvunittestingConfig.cmake"
    INSTALL_DESTINATION ${ZUVUNITTESTING_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/zuvunittestingConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/zuvunittestingConfig.cmake"
    "${PROJECT_BINARY_DIR}/zuvunittestingConfigVersion.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/ZuvUnitTesting.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/ZuvDiscoverTests.cmake"
    DESTINATION ${ZUVUNITTESTING_CMAKE_DIR})

configure_file("${PROJECT_SOURCE_DIR}/cmake/zuvunittesting.pc.in" "${PROJECT_BINARY_DIR}/zuvunittesting.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/zuvunittesting.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
