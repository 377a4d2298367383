# Installs the build into a temporary prefix, then builds and tests a consumer project against it
# with find_package, and runs the installed zuvconsole without any library path set. Then builds modules
# with the flags of the installed pkg-config file alone: the consumer's module, whose session must match
# the expected text, and each module example of the README and of docs/*.md, whose tests must pass.
# Input: BUILD_DIR, WORK_DIR, SOURCE_DIR, LIBDIR, PROJECT_DIR, CXX_COMPILER, CXX_FLAGS.
cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/../readme/ReadmeBlocks.cmake")
include("${SOURCE_DIR}/../support/Transcript.cmake")
set(prefix "${WORK_DIR}/prefix")
set(consumer_build "${WORK_DIR}/consumer-build")
set(pkgconfig_build "${WORK_DIR}/pkgconfig-build")
file(REMOVE_RECURSE "${prefix}" "${consumer_build}" "${pkgconfig_build}")

function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/consumer" -B "${consumer_build}" -G Ninja
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${CXX_FLAGS}")
run("${CMAKE_COMMAND}" --build "${consumer_build}")
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" --output-on-failure)
foreach(expected "consumer_tests:Math.Twice" "consumer_tests:Math.Zero" "consumer_tests:MathExtra.Negative"
        "light_tests:Light.Checks" "light_tests:Doubler.FromTheFixture" "light_tests:Light.Rows.one"
        "light_tests:Light.Rows.minus" "light_tests:Light.Types.int" "light_tests:Light.Types.long"
        "doctest_tests:DoctestTests.adds two" "doctest_tests:Text.grows")
    string(FIND "${last_output}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the consumer's CTest run has no test ${expected}:\n${last_output}")
    endif()
endforeach()

# CTest discovery: every case runs in exactly one test, whatever its name, in either mode; ctest -R
# picks one case; properties and labels reach the tests; CTest's JUnit report shows a case's own failure.
set(all_cases "Outer.Shallow" "Outer.Inner.Deep" "Outer.Inner.Deeper" "Outer.Inner.with spaces"
    "Outer.Inner.semi\;colon" "Outer.Inner.[brackets]" "Outer.Inner.a*b?c:d-e\\f" "Outer.Inner.Größe"
    "Outer.Fails" "OuterExtra.Shallow" "OuterExtra.Skips" "Skipping.Always" "Skipping.AfterCheck" "root.Nested")
function(expect_cases_once what)
    # Test output in verbose CTest lines reads "<number>: Running: <display name>".
    string(REGEX MATCHALL "Running: [^\r\n]*" ran "${last_output}")
    list(TRANSFORM ran REPLACE "^Running: " "")
    list(SORT ran)
    set(expected ${ARGN})
    list(SORT expected)
    if(NOT ran STREQUAL expected)
        message(FATAL_ERROR "${what} ran the cases\n  ${ran}\nnot each of these once:\n  ${expected}\n${last_output}")
    endif()
endfunction()
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -L discovery -V)
expect_cases_once("ctest -L discovery (one test per case)" ${all_cases})
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -L suites -V)
expect_cases_once("ctest -L suites (one test per suite)" ${all_cases})
foreach(suite_test "suite_tests:Outer" "suite_tests:Outer.Inner" "suite_tests:OuterExtra")
    string(FIND "${last_output}" "Test: ${suite_test} " found)
    if(found EQUAL -1)
        string(FIND "${last_output}" "${suite_test}" found)
    endif()
    if(found EQUAL -1)
        message(FATAL_ERROR "ctest -L suites has no test ${suite_test}:\n${last_output}")
    endif()
endforeach()
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -R "^discovery_tests:Outer\\.Inner\\.with spaces$" -V)
expect_cases_once("ctest -R on one case" "Outer.Inner.with spaces")
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -L discovery --show-only=json-v1)
string(JSON first_test GET "${last_output}" tests 0)
string(JSON properties GET "${first_test}" properties)
if(NOT properties MATCHES "\"TIMEOUT\"[^}]*30" OR NOT properties MATCHES "discovery")
    message(FATAL_ERROR "the discovered tests lack the TIMEOUT 30 and the label given:\n${properties}")
endif()
# Every discovered test with its CTest status, one "name status" line each in name order, from a
# JUnit report of ctest: a case that skips is "notrun" unless it also failed.
function(ctest_statuses out junit_file)
    file(READ "${junit_file}" junit)
    # A semicolon in a name would split the list of matches.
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
    set(${out} "${text}\n" PARENT_SCOPE)
endfunction()
function(expect_statuses what junit_file expected)
    ctest_statuses(actual "${junit_file}")
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}: the CTest statuses are\n${actual}not\n${expected}\n${last_output}")
    endif()
endfunction()
set(passing_statuses [=[discovery_tests:Outer.Fails run
discovery_tests:Outer.Inner.Deep run
discovery_tests:Outer.Inner.Deeper run
discovery_tests:Outer.Inner.Größe run
discovery_tests:Outer.Inner.[brackets] run
discovery_tests:Outer.Inner.a*b?c:d-e\f run
discovery_tests:Outer.Inner.semi;colon run
discovery_tests:Outer.Inner.with spaces run
discovery_tests:Outer.Shallow run
discovery_tests:OuterExtra.Shallow run
discovery_tests:OuterExtra.Skips notrun
discovery_tests:Skipping.AfterCheck notrun
discovery_tests:Skipping.Always notrun
discovery_tests:root.Nested run
suite_tests:Outer run
suite_tests:Outer.Inner run
suite_tests:OuterExtra run
suite_tests:Skipping run
suite_tests:root run
]=])
run("${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -L "^(discovery|suites)$"
    --output-junit "${consumer_build}/ctest-junit-passing.xml")
expect_statuses("ctest of the discovered tests" "${consumer_build}/ctest-junit-passing.xml" "${passing_statuses}")
string(REPLACE "Outer.Fails run" "Outer.Fails fail" failing_statuses "${passing_statuses}")
string(REPLACE "Skipping.AfterCheck notrun" "Skipping.AfterCheck fail" failing_statuses "${failing_statuses}")
string(REPLACE "suite_tests:Outer run" "suite_tests:Outer fail" failing_statuses "${failing_statuses}")
string(REPLACE "suite_tests:Skipping run" "suite_tests:Skipping fail" failing_statuses "${failing_statuses}")

set(ENV{ZUV_DISCOVERY_FAIL} 1)
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${consumer_build}" -L "^(discovery|suites)$"
        --output-junit "${consumer_build}/ctest-junit.xml"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
unset(ENV{ZUV_DISCOVERY_FAIL})
file(READ "${consumer_build}/ctest-junit.xml" ctest_junit)
if(status EQUAL 0 OR NOT ctest_junit MATCHES "discovery_tests:Outer.Fails"
        OR NOT ctest_junit MATCHES "fails on purpose for the CTest report")
    message(FATAL_ERROR "ctest --output-junit does not show the failing case with its own failure text "
        "(status ${status}):\n${ctest_junit}")
endif()
expect_statuses("ctest of the discovered tests with failures" "${consumer_build}/ctest-junit.xml"
    "${failing_statuses}")

# The installed console finds its libraries through its own RPATH.
set(ENV{LD_LIBRARY_PATH} "")
run("${prefix}/bin/zuvconsole" -c "test.run Math." "${consumer_build}/libconsumer_tests.so")
string(FIND "${last_output}" "2 test(s) were run." found)
if(found EQUAL -1)
    message(FATAL_ERROR "test.run Math. did not run exactly the two Math tests:\n${last_output}")
endif()

# pkg-config: the file finds the prefix from its own place, wherever the package was installed.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --cflags --libs zuvunittesting)
string(STRIP "${last_output}" pkgconfig_text)
separate_arguments(pkgconfig_flags UNIX_COMMAND "${pkgconfig_text}")
if(NOT pkgconfig_text MATCHES "(^| )-I([^ ]+)")
    message(FATAL_ERROR "pkg-config --cflags --libs zuvunittesting names no include folder: ${pkgconfig_text}")
endif()
file(REAL_PATH "${CMAKE_MATCH_2}" include_dir)
if(NOT include_dir STREQUAL "${prefix}/include")
    message(FATAL_ERROR "pkg-config --cflags names \"${CMAKE_MATCH_2}\", not the installed ${prefix}/include: "
        "${pkgconfig_text}")
endif()

# Compiles and links one source into a module with the pkg-config flags (and the build's own flags, for
# the sanitizers), as "c++ -std=c++17 -fPIC -shared SOURCE -o MODULE $(pkg-config ...)".
separate_arguments(build_flags UNIX_COMMAND "${CXX_FLAGS}")
function(build_module what source module)
    execute_process(COMMAND "${CXX_COMPILER}" ${build_flags} -std=c++17 -fPIC -shared "${source}" -o "${module}"
            ${pkgconfig_flags}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} does not build with the pkg-config flags alone (${source}):\n${out}")
    endif()
endfunction()

file(MAKE_DIRECTORY "${pkgconfig_build}")
set(module "${pkgconfig_build}/libconsumer_tests.so")
build_module("the consumer's module" "${SOURCE_DIR}/consumer/ConsumerTests.cpp" "${module}")
set(session "${pkgconfig_build}/session.raw")
execute_process(COMMAND "${prefix}/bin/zuvconsole" -c "test.list" -c "test.run" "${module}"
    OUTPUT_FILE "${session}" ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "the installed zuvconsole on the pkg-config module ended with ${status}:\n${errors}")
endif()
zuv_check_crlf("the session on the pkg-config module" "${session}")
file(READ "${session}" actual)
zuv_mask_timings(actual "${actual}")
file(READ "${SOURCE_DIR}/expected/pkgconfig_session.out" expected)
if(NOT actual STREQUAL expected)
    file(WRITE "${pkgconfig_build}/session.actual" "${actual}")
    zuv_show_difference(difference "${SOURCE_DIR}/expected/pkgconfig_session.out"
        "${pkgconfig_build}/session.actual" "expected/pkgconfig_session.out" "zuvconsole on the pkg-config module")
    message("${difference}")
    message(FATAL_ERROR "the session on the module built with pkg-config differs from the expected text")
endif()

# Each C++ block of the README and of the docs pages that includes our header is a whole test module,
# as a user copies it. The pages are found when the test runs, so a new page is checked as it lands.
file(GLOB pages RELATIVE "${PROJECT_DIR}" "${PROJECT_DIR}/docs/*.md")
list(SORT pages)
set(readme_examples 0)
foreach(page "README.md" ${pages})
    file(READ "${PROJECT_DIR}/${page}" text)
    zuv_readme_blocks("${text}" block "${page}")
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" stem "${page}")
    set(index 0)
    while(index LESS block_COUNT)
        math(EXPR index "${index} + 1")
        if(NOT block_${index}_INFO STREQUAL "cpp" OR NOT block_${index}_TEXT MATCHES "#include <zuvunittesting/")
            continue()
        endif()
        if(page STREQUAL "README.md")
            math(EXPR readme_examples "${readme_examples} + 1")
        endif()
        set(where "${page} line ${block_${index}_LINE}")
        if(NOT block_${index}_SECTION STREQUAL "")
            string(APPEND where " (\"## ${block_${index}_SECTION}\")")
        endif()
        set(source "${pkgconfig_build}/${stem}_line${block_${index}_LINE}.cpp")
        set(module "${pkgconfig_build}/lib${stem}_line${block_${index}_LINE}.so")
        file(WRITE "${source}" "${block_${index}_TEXT}")
        build_module("the module example at ${where}, copied as it stands," "${source}" "${module}")
        execute_process(COMMAND "${prefix}/bin/zuvconsole" -c "test.list" -c "test.run" "${module}"
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(status EQUAL 2)
            message(FATAL_ERROR "the module example at ${where} does not load in zuvconsole:\n${out}")
        elseif(NOT status EQUAL 0)
            message(FATAL_ERROR "the tests of the module example at ${where} do not all pass (zuvconsole ended "
                "with ${status}); show a failing check as a fragment, without the #include line:\n${out}")
        endif()
    endwhile()
endforeach()
if(readme_examples EQUAL 0)
    message(FATAL_ERROR "README.md has no module example (a ```cpp block that includes <zuvunittesting/...>)")
endif()

# Modules unload, so that module.reload and --watch load new code: neither zuvunittesting_add_module
# nor the pkg-config flags leave a GNU unique symbol in a module that g++ would give some, as the
# same source built with -fgnu-unique shows (where the compiler has that flag).
find_program(READELF readelf REQUIRED)
function(unique_symbols module result)
    execute_process(COMMAND "${READELF}" --dyn-syms -W "${module}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "readelf cannot read ${module}")
    endif()
    string(REGEX MATCHALL "UNIQUE[^\n]*" unique "${symbols}")
    set(${result} "${unique}" PARENT_SCOPE)
endfunction()
set(unique_source "${SOURCE_DIR}/consumer/UniqueTests.cpp")
build_module("the module with inline variables" "${unique_source}" "${pkgconfig_build}/libunique_tests.so")
foreach(module "${consumer_build}/libunique_tests.so" "${pkgconfig_build}/libunique_tests.so"
        "${consumer_build}/libdoctest_tests.so")
    unique_symbols("${module}" unique)
    if(NOT unique STREQUAL "")
        message(FATAL_ERROR "${module} has GNU unique symbols, so it would never unload:\n${unique}")
    endif()
endforeach()
execute_process(COMMAND "${CXX_COMPILER}" ${build_flags} -std=c++17 -fPIC -shared -fgnu-unique "${unique_source}"
        -o "${pkgconfig_build}/libunique_control.so" ${pkgconfig_flags} -fgnu-unique
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    unique_symbols("${pkgconfig_build}/libunique_control.so" unique)
    if(unique STREQUAL "")
        message(FATAL_ERROR "the control module built with -fgnu-unique has no GNU unique symbol to look for")
    endif()
endif()

# The doctest front end through its own pkg-config file: a module of the consumer's doctest file, run.
run("${PKG_CONFIG}" --cflags --libs zuvunittesting-doctest)
string(STRIP "${last_output}" doctest_pkgconfig_text)
separate_arguments(doctest_flags UNIX_COMMAND "${doctest_pkgconfig_text}")
execute_process(COMMAND "${CXX_COMPILER}" ${build_flags} -std=c++17 -fPIC -shared "${SOURCE_DIR}/consumer/DoctestTests.cpp"
        -o "${pkgconfig_build}/libdoctest_tests.so" ${doctest_flags}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the doctest file does not build with zuvunittesting-doctest's pkg-config flags:\n${out}")
endif()
run("${prefix}/bin/zuvconsole" -c "test.run" "${pkgconfig_build}/libdoctest_tests.so")
string(FIND "${last_output}" "2 test(s) were run." found)
if(found EQUAL -1)
    message(FATAL_ERROR "the doctest module built with pkg-config did not run its two cases:\n${last_output}")
endif()
# The Catch2 front end: a plain module linking zuvunittesting::catch2, and the same file built with the
# flags of zuvunittesting-catch2.pc alone, both run by the installed console.
run("${PKG_CONFIG}" --cflags --libs zuvunittesting-catch2)
string(STRIP "${last_output}" catch2_text)
separate_arguments(catch2_flags UNIX_COMMAND "${catch2_text}")
execute_process(COMMAND "${CXX_COMPILER}" ${build_flags} -std=c++17 -fPIC -shared "${SOURCE_DIR}/consumer/Catch2Tests.cpp"
        -o "${pkgconfig_build}/libcatch2_tests.so" ${catch2_flags}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Catch2 file does not build with the flags of zuvunittesting-catch2.pc (${catch2_text}):\n${out}")
endif()
foreach(module "${consumer_build}/libcatch2_tests.so" "${pkgconfig_build}/libcatch2_tests.so")
    run("${prefix}/bin/zuvconsole" -c "test.run" "${module}")
    string(FIND "${last_output}" "Running: Catch2Tests.installed front end" found)
    string(FIND "${last_output}" "1 test(s) were run." counted)
    if(found EQUAL -1 OR counted EQUAL -1)
        message(FATAL_ERROR "the installed console did not run the Catch2 case of ${module}:\n${last_output}")
    endif()
    unique_symbols("${module}" unique)
    if(NOT unique STREQUAL "")
        message(FATAL_ERROR "${module} has GNU unique symbols, so it would never unload:\n${unique}")
    endif()
endforeach()
