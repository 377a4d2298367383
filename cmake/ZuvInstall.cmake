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
if(TARGET zuvunittesting_main)
    install(TARGETS zuvunittesting_main EXPORT zuvunittestingTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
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

# The pkg-config file finds the prefix from its own place (lib/pkgconfig -> ../..), so that it stays
# right under any "cmake --install --prefix"; folders given as absolute paths stay as given.
set(ZUVUNITTESTING_PC_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${ZUVUNITTESTING_PC_DIR}")
    set(ZUVUNITTESTING_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH pc_to_prefix "/prefix/${ZUVUNITTESTING_PC_DIR}" "/prefix")
    string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
    set(ZUVUNITTESTING_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
endif()
foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(ZUVUNITTESTING_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(ZUVUNITTESTING_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()
# Modules built with g++ get GNU unique symbols for inline variables and the statics of inline
# functions, which keep them in memory after unloading: reloading would give the old code.
# -fno-gnu-unique goes into the flags when the compiler the package is built with understands it.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique ZUVUNITTESTING_HAVE_NO_GNU_UNIQUE)
set(ZUVUNITTESTING_PC_CFLAGS "")
if(ZUVUNITTESTING_HAVE_NO_GNU_UNIQUE)
    set(ZUVUNITTESTING_PC_CFLAGS " -fno-gnu-unique")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/zuvunittesting.pc.in" "${PROJECT_BINARY_DIR}/zuvunittesting.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/zuvunittesting.pc" DESTINATION ${ZUVUNITTESTING_PC_DIR})
# The test executable's main for other build systems: pkg-config --libs zuvunittesting-main.
if(TARGET zuvunittesting_main)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/zuvunittesting-main.pc.in" "${PROJECT_BINARY_DIR}/zuvunittesting-main.pc"
        @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/zuvunittesting-main.pc" DESTINATION ${ZUVUNITTESTING_PC_DIR})
endif()
