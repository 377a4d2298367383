# Installs the build into a temporary prefix, then builds and tests a consumer project against it
# with find_package, and runs the installed zuvconsole without any library path set.
# Input: BUILD_DIR, WORK_DIR, SOURCE_DIR, CXX_COMPILER, CXX_FLAGS.
cmake_minimum_required(VERSION 3.25)
set(prefix "${WORK_DIR}/prefix")
set(consumer_build "${WORK_DIR}/consumer-build")
file(REMOVE_RECURSE "${prefix}" "${consumer_build}")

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
foreach(expected "consumer_tests:Math" "consumer_tests:MathExtra")
    string(FIND "${last_output}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the consumer's CTest run has no test ${expected}:\n${last_output}")
    endif()
endforeach()

# The installed console finds its libraries through its own RPATH.
set(ENV{LD_LIBRARY_PATH} "")
run("${prefix}/bin/zuvconsole" -c "test.run Math." "${consumer_build}/libconsumer_tests.so")
string(FIND "${last_output}" "2 test(s) were run." found)
if(found EQUAL -1)
    message(FATAL_ERROR "test.run Math. did not run exactly the two Math tests:\n${last_output}")
endif()
