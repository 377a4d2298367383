# CMake functions for test modules: build one, and add CTest tests for its cases.
#
#   zuvunittesting_add_module(<target> <source>...)
#       Builds a test module (a shared library loaded by zuvconsole) from the sources; with g++, with
#       -fno-gnu-unique, so that the module unloads and module.reload and --watch load its new code.
#   zuvunittesting_discover_tests(<target> [MODE CASES|SUITES] [TEST_PREFIX <prefix>] [TEST_SUFFIX <suffix>]
#                                 [PROPERTIES <name> <value>...] [LABELS <label>...] [EXTRA_ARGS <arg>...]
#                                 [DISCOVERY_MODE POST_BUILD|PRE_TEST] [DISCOVERY_TIMEOUT <seconds>])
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
#       The target may also be a test executable (zuvunittesting_add_test_executable): its tests then run
#       the executable itself, which holds the console and loads its own modules.
#       DISCOVERY_MODE POST_BUILD (the default) lists the tests after each build; PRE_TEST lists them
#       when CTest starts, whenever the target's file is newer than the last listing (for builds that
#       cannot run the target, such as cross builds run on the target machine). DISCOVERY_TIMEOUT: the
#       seconds the listing may take, as with gtest_discover_tests (no limit when not given).

#   zuvunittesting_add_test_executable(<target> [SOURCES] <source>... [MODULES <module target>...])
#       Builds a test executable: a program of the test sources, with the library and the console inside
#       (zuvunittesting::main), that loads the test modules named (targets of zuvunittesting_add_module,
#       by their built paths) when it starts. Run without arguments it runs every test and exits with the
#       run's status; it takes zuvconsole's options, and GoogleTest's command line when given any --gtest_
#       option, so gtest_discover_tests and the tools that drive GoogleTest programs run it unchanged.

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
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MODE;TEST_PREFIX;TEST_SUFFIX;DISCOVERY_MODE;DISCOVERY_TIMEOUT"
        "PROPERTIES;LABELS;EXTRA_ARGS")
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
    if(NOT arg_DISCOVERY_MODE)
        set(arg_DISCOVERY_MODE POST_BUILD)
    endif()
    if(NOT arg_DISCOVERY_MODE MATCHES "^(POST_BUILD|PRE_TEST)$")
        message(FATAL_ERROR "zuvunittesting_discover_tests(${target}): DISCOVERY_MODE must be POST_BUILD or "
            "PRE_TEST, not ${arg_DISCOVERY_MODE}")
    endif()
    if(DEFINED arg_DISCOVERY_TIMEOUT AND (NOT arg_DISCOVERY_TIMEOUT MATCHES "^[0-9]+(\\.[0-9]+)?$" OR arg_DISCOVERY_TIMEOUT EQUAL 0))
        message(FATAL_ERROR "zuvunittesting_discover_tests(${target}): DISCOVERY_TIMEOUT takes seconds above 0, "
            "not ${arg_DISCOVERY_TIMEOUT}")
    endif()
    get_target_property(target_type ${target} TYPE)
    if(target_type STREQUAL "EXECUTABLE")
        # A test executable lists and runs its own tests.
        set(console "$<TARGET_FILE:${target}>")
        set(module "")
    else()
        if(NOT TARGET zuvunittesting::zuvconsole)
            message(FATAL_ERROR "zuvunittesting_discover_tests: the target zuvunittesting::zuvconsole is missing")
        endif()
        set(console "$<TARGET_FILE:zuvunittesting::zuvconsole>")
        set(module "$<TARGET_FILE:${target}>")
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
    set(discover_command "${CMAKE_COMMAND}"
        -D "CONSOLE=${console}"
        -D "MODULE=${module}"
        -D "TARGET=${target}"
        -D "OUTPUT=${tests_file}"
        -D "SETTINGS=${settings_file}"
        -D "TIMEOUT=${arg_DISCOVERY_TIMEOUT}"
        -P "${ZUVUNITTESTING_DISCOVER_SCRIPT}")
    if(arg_DISCOVERY_MODE STREQUAL "POST_BUILD")
        add_custom_command(TARGET ${target} POST_BUILD COMMAND ${discover_command} VERBATIM)
        file(WRITE "${include_file}"
            "if(EXISTS \"${tests_file}\")\n"
            "  include(\"${tests_file}\")\n"
            "else()\n"
            "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
            "endif()\n")
    else()
        # Listed when CTest reads the tests, again whenever the target was built since.
        set(quoted_command "")
        foreach(word IN LISTS discover_command)
            string(APPEND quoted_command " [==[${word}]==]")
        endforeach()
        file(GENERATE OUTPUT "${include_file}" CONTENT
"if(NOT EXISTS [==[$<TARGET_FILE:${target}>]==])
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${tests_file}]==] OR [==[$<TARGET_FILE:${target}>]==] IS_NEWER_THAN [==[${tests_file}]==])
  execute_process(COMMAND${quoted_command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    file(REMOVE [==[${tests_file}]==])
    message(FATAL_ERROR \"listing the tests of ${target} failed (\${status}): \${out}\")
  endif()
endif()
include([==[${tests_file}]==])
")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

function(zuvunittesting_add_test_executable target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;MODULES")
    set(sources ${arg_UNPARSED_ARGUMENTS} ${arg_SOURCES})
    if(NOT TARGET zuvunittesting::main)
        message(FATAL_ERROR "zuvunittesting_add_test_executable: the target zuvunittesting::main is missing")
    endif()
    if(sources STREQUAL "" AND arg_MODULES STREQUAL "")
        message(FATAL_ERROR "zuvunittesting_add_test_executable(${target}): give test SOURCES or MODULES")
    endif()
    if(arg_MODULES)
        # The program's list of modules, by their paths once built.
        set(entries "")
        foreach(module IN LISTS arg_MODULES)
            if(NOT TARGET ${module})
                message(FATAL_ERROR "zuvunittesting_add_test_executable(${target}): ${module} is not a target")
            endif()
            string(APPEND entries "    R\"zuvmodule($<TARGET_FILE:${module}>)zuvmodule\",\n")
        endforeach()
        set(list_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_zuvmodules.cpp")
        set(content "// The test modules that ${target} loads when it starts.\n")
        string(APPEND content "extern \"C\" const char* const zuvunittesting_executable_modules[] = {\n")
        string(APPEND content "${entries}    nullptr};\n")
        file(GENERATE OUTPUT "${list_source}" CONTENT "${content}")
        list(APPEND sources "${list_source}")
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE zuvunittesting::zuvunittesting zuvunittesting::main)
    if(arg_MODULES)
        add_dependencies(${target} ${arg_MODULES})
    endif()
endfunction()
