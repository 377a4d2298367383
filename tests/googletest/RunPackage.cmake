# Installs the build into a temporary prefix, builds a client's GoogleTest file against it twice (with
# find_package and the target zuvunittesting::gtest alone; with the pkg-config file zuvunittesting-gtest
# alone), both with the client's strict warnings as errors, and runs each module in the installed console.
# Input: BUILD_DIR, WORK_DIR, SOURCE_DIR, LIBDIR, CXX_COMPILER.
cmake_minimum_required(VERSION 3.25)
set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${prefix}" "${build}")

function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_run module)
    run("${prefix}/bin/zuvconsole" -c "test.run" "${module}")
    # The line ends are the console's CR LF; compared here by their LF.
    string(REPLACE "\r" "" last_output "${last_output}")
    foreach(name "Stack.StartsEmpty" "Small/Sizes.Fit/0" "Small/Sizes.Fit/1" "Text.Equal")
        string(FIND "${last_output}" "Test: root.${name}\n" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${module} did not run ${name}:\n${last_output}")
        endif()
    endforeach()
    string(FIND "${last_output}" "    4 test(s) were run.\n    0 test(s) failed." found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${module}: not 4 passing tests:\n${last_output}")
    endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/consumer" -B "${build}" -G Ninja "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
run("${CMAKE_COMMAND}" --build "${build}")
expect_run("${build}/libgtest_consumer.so")

find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --cflags --libs zuvunittesting-gtest)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${CXX_COMPILER}" -std=c++17 -shared -fPIC -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Werror "${SOURCE_DIR}/consumer/ConsumerTest.cc" -o "${WORK_DIR}/libgtest_pkgconfig.so" ${flags})
expect_run("${WORK_DIR}/libgtest_pkgconfig.so")
