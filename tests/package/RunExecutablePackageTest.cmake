# Installs the build into a temporary prefix and builds the consumer project of executable/ against it:
# gtest_discover_tests on a test executable must list and run every case, each with its CTest status,
# zuvunittesting_discover_tests too, a PRE_TEST discovery must list its module only when CTest starts,
# and a program linked by hand with zuvunittesting::main must run, in CMake and with pkg-config's flags.
# Input: BUILD_DIR, WORK_DIR, SOURCE_DIR, LIBDIR, CXX_COMPILER, CXX_FLAGS.
cmake_minimum_required(VERSION 3.25)
set(prefix "${WORK_DIR}/executable-prefix")
set(build "${WORK_DIR}/executable-build")
file(REMOVE_RECURSE "${prefix}" "${build}")

function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/executable" -B "${build}" -G Ninja
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}" "-DCMAKE_MODULE_LINKER_FLAGS=${CXX_FLAGS}")
run("${CMAKE_COMMAND}" --build "${build}")
if(EXISTS "${build}/extra_tests_zuvtests.cmake")
    message(FATAL_ERROR "DISCOVERY_MODE PRE_TEST listed the module's tests at build time")
endif()

# Every CTest test with its status, one "name status" line each in name order, from ctest's JUnit report.
function(ctest_statuses out junit_file)
    file(READ "${junit_file}" junit)
    string(REPLACE ";" "@semicolon@" junit "${junit}")
    string(REGEX MATCHALL "<testcase name=\"[^\"]*\"[^>]* status=\"[a-z]*\"" testcases "${junit}")
    set(lines "")
    foreach(testcase IN LISTS testcases)
        string(REGEX REPLACE "^<testcase name=\"([^\"]*)\".* status=\"([a-z]*)\"$" "\\1 \\2" line "${testcase}")
        list(APPEND lines "${line}")
    endforeach()
    list(SORT lines)
    list(JOIN lines "\n" text)
    string(REPLACE "@semicolon@" ";" text "${text}")
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    set(${out} "${text}\n" PARENT_SCOPE)
endfunction()
set(expected [=[gtest:FromModule.Passes run
gtest:Math.Adds run
gtest:Math.FailsOnRequest run
gtest:Math.Later disabled
gtest:Math.Nested.Deep run
gtest:Math.Skips notrun
gtest:Rows.Counts/3 run
gtest:Rows.Counts/4 run
gtest:Rows.Positive.one run
gtest:Rows.Positive.two run
gtest:Types.Empty<std::string> run
gtest:Types.Empty<std::u16string> run
plain_main run
pretest:extra_tests:FromModule.Passes run
zuv:exe_tests:FromModule.Passes run
zuv:exe_tests:Math.Adds run
zuv:exe_tests:Math.DISABLED_Later disabled
zuv:exe_tests:Math.FailsOnRequest run
zuv:exe_tests:Math.Nested.Deep run
zuv:exe_tests:Math.Skips notrun
zuv:exe_tests:Rows.Counts.0 run
zuv:exe_tests:Rows.Counts.1 run
zuv:exe_tests:Rows.Positive.one run
zuv:exe_tests:Rows.Positive.two run
zuv:exe_tests:Types.Empty.std::string run
zuv:exe_tests:Types.Empty.std::u16string run
]=])
run("${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-junit "${build}/passing.xml")
ctest_statuses(actual "${build}/passing.xml")
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "the CTest statuses of the test executable are\n${actual}not\n${expected}\n${last_output}")
endif()
# gtest_discover_tests' XML_OUTPUT_DIR: a report per test, a typed suite's in a folder of its own.
foreach(report "gtest:Math.Adds.xml" "gtest:Types/1.Empty.xml" "gtest:Rows.Counts/0.xml")
    if(NOT EXISTS "${build}/gtest-xml/${report}")
        message(FATAL_ERROR "the test's report gtest-xml/${report} is missing")
    endif()
endforeach()
if(NOT EXISTS "${build}/extra_tests_zuvtests.cmake")
    message(FATAL_ERROR "DISCOVERY_MODE PRE_TEST did not list the module's tests when CTest started")
endif()

# A failing case fails its CTest test alone, with its own failure text in the output.
set(ENV{ZUV_EXECUTABLE_FAIL} 1)
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure
        --output-junit "${build}/failing.xml"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
unset(ENV{ZUV_EXECUTABLE_FAIL})
ctest_statuses(actual "${build}/failing.xml")
string(REPLACE "gtest:Math.FailsOnRequest run" "gtest:Math.FailsOnRequest fail" expected "${expected}")
string(REPLACE "zuv:exe_tests:Math.FailsOnRequest run" "zuv:exe_tests:Math.FailsOnRequest fail" expected
    "${expected}")
string(REPLACE "plain_main run" "plain_main fail" expected "${expected}")
if(status EQUAL 0 OR NOT actual STREQUAL expected OR NOT out MATCHES "fails on purpose for CTest")
    message(FATAL_ERROR "with a failing case the CTest statuses are\n${actual}not\n${expected}\n${out}")
endif()

# Another build system: the test source compiled and linked with the flags of pkg-config alone.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --cflags --libs zuvunittesting-main)
string(STRIP "${last_output}" flags_text)
separate_arguments(flags UNIX_COMMAND "${flags_text}")
separate_arguments(build_flags UNIX_COMMAND "${CXX_FLAGS}")
run("${CXX_COMPILER}" ${build_flags} -std=c++17 "${SOURCE_DIR}/executable/ExecutableTests.cpp" -o
    "${build}/pkgconfig_tests" ${flags} "-Wl,-rpath,${prefix}/${LIBDIR}")
run("${build}/pkgconfig_tests" --gtest_brief=1 --gtest_filter=Math.Adds:Types*)
if(NOT last_output MATCHES "\\[  PASSED  \\] 3 tests\\.")
    message(FATAL_ERROR "the program built with pkg-config's flags did not pass its three tests:\n${last_output}")
endif()
