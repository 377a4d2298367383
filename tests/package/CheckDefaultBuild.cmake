# Configures the project from source as a new user would, with no options, and checks that its compile
# commands warn (-Wall and the rest) without treating warnings as errors: another compiler or other flags
# may warn inside the standard library's own headers, which must not stop a user's build.
# Input: PROJECT_DIR, WORK_DIR, CXX_COMPILER.
cmake_minimum_required(VERSION 3.25)
set(build "${WORK_DIR}/default-build")
file(REMOVE_RECURSE "${build}")
set(ENV{CXXFLAGS} "")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${PROJECT_DIR}" -B "${build}" -G Ninja
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring with the default options failed (${status}):\n${out}")
endif()

file(READ "${build}/compile_commands.json" commands)
if(NOT commands MATCHES " -Wall ")
    message(FATAL_ERROR "no compile command of the default build carries the project's warnings (-Wall)")
endif()
if(commands MATCHES " -Werror[ \"]")
    message(FATAL_ERROR "the default build treats warnings as errors (-Werror in ${build}/compile_commands.json); "
        "only the test command's builds may (-DZUVUNITTESTING_WERROR=ON)")
endif()
