# CMake functions for test modules: build one, and add one CTest test per suite that holds cases.
#
#   zuvunittesting_add_module(<target> <source>...)
#       Builds a test module (a shared library loaded by zuvconsole) from the sources.
#   zuvunittesting_discover_tests(<target>)
#       After each build, lists the module's tests and adds one CTest test per suite that holds test
#       cases, named <target>:<suite path>, running "test.run <suite path>." so that suite Math does
#       not also select MathExtra. A case directly under the root gets a test of its own.

set(ZUVUNITTESTING_DISCOVER_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ZuvDiscoverTests.cmake")

function(zuvunittesting_add_module target)
    add_library(${target} MODULE ${ARGN})
    target_link_libraries(${target} PRIVATE zuvunittesting::zuvunittesting)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

function(zuvunittesting_discover_tests target)
    if(NOT TARGET zuvunittesting::zuvconsole)
        message(FATAL_ERROR "zuvunittesting_discover_tests: the target zuvunittesting::zuvconsole is missing")
    endif()
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvtests.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvtests_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            -D "CONSOLE=$<TARGET_FILE:zuvunittesting::zuvconsole>"
            -D "MODULE=$<TARGET_FILE:${target}>"
            -D "TARGET=${target}"
            -D "OUTPUT=${tests_file}"
            -P "${ZUVUNITTESTING_DISCOVER_SCRIPT}"
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${tests_file}\")\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
