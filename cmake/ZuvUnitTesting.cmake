# CMake functions for test modules: build one, and add CTest tests for its cases.
#
#   zuvunittesting_add_module(<target> <source>...)
#       Builds a test module (a shared library loaded by zuvconsole) from the sources; with g++, with
#       -fno-gnu-unique, so that the module unloads and module.reload and --watch load its new code.
#   zuvunittesting_discover_tests(<target> [MODE CASES|SUITES] [TEST_PREFIX <prefix>] [TEST_SUFFIX <suffix>]
#                                 [PROPERTIES <name> <value>...] [LABELS <label>...] [EXTRA_ARGS <arg>...])
#       After each build, lists the module's tests and adds CTest tests that select them exactly, by
#       "test.filter" patterns with every wildcard and separator escaped, so that no case runs in two
#       tests and names with spaces, semicolons, brackets or any other text work:
#         MODE CASES (the default): one test per case, named <target>:<display name>
#           (ctest -R "Math\.Add$" runs one case);
#         MODE SUITES: one test per suite that holds cases, named <target>:<suite path>, running the
#           suite's own cases and not those of the suites inside it.
#       A test of one case shows as skipped when the case skipped without failing (SKIP_REGULAR_EXPRESSION
#       on the runner's "Skipped: " line and the summary); a test of several cases passes when none failed.
#       PROPERTIES and LABELS go to every test (set_tests_properties, LABELS appended); EXTRA_ARGS are
#       given to zuvconsole before its command (--fail-fast, --report junit:FILE, ...).

set(ZUVUNITTESTING_DISCOVER_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ZuvDiscoverTests.cmake")

function(zuvunittesting_add_module target)
    add_library(${target} MODULE ${ARGN})
    target_link_libraries(${target} PRIVATE zuvunittesting::zuvunittesting)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # g++ marks inline variables (std::nullopt, std::piecewise_construct) and the statics of inline
    # functions as GNU unique symbols, and the C library never unloads a module that defines one.
    # Clang has no such symbols and no such flag.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

function(zuvunittesting_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MODE;TEST_PREFIX;TEST_SUFFIX" "PROPERTIES;LABELS;EXTRA_ARGS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "zuvunittesting_discover_tests(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_MODE)
        set(arg_MODE CASES)
    endif()
    if(NOT arg_MODE MATCHES "^(CASES|SUITES)$")
        message(FATAL_ERROR "zuvunittesting_discover_tests(${target}): MODE must be CASES or SUITES, not ${arg_MODE}")
    endif()
    list(LENGTH arg_PROPERTIES property_words)
    math(EXPR odd "${property_words} % 2")
    if(odd)
        message(FATAL_ERROR "zuvunittesting_discover_tests(${target}): PROPERTIES takes pairs of name and value")
    endif()
    if(NOT TARGET zuvunittesting::zuvconsole)
        message(FATAL_ERROR "zuvunittesting_discover_tests: the target zuvunittesting::zuvconsole is missing")
    endif()
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvtests.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvtests_include.cmake")
    set(settings_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvtests_settings.cmake")
    # The settings go through a file, where lists and any text keep their form.
    set(settings "")
    foreach(setting MODE TEST_PREFIX TEST_SUFFIX PROPERTIES LABELS EXTRA_ARGS)
        set(value "${arg_${setting}}")
        string(REPLACE "]==]" "] ==]" value "${value}")
        string(APPEND settings "set(ZUV_${setting} [==[${value}]==])\n")
    endforeach()
    file(WRITE "${settings_file}" "${settings}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            -D "CONSOLE=$<TARGET_FILE:zuvunittesting::zuvconsole>"
            -D "MODULE=$<TARGET_FILE:${target}>"
            -D "TARGET=${target}"
            -D "OUTPUT=${tests_file}"
            -D "SETTINGS=${settings_file}"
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
