# Checks the README's transcript against a real zuvconsole session on the example module: the same
# lines, byte for byte apart from the timing figures, every line of the run ending with CR LF. With the
# environment variable ZUV_README_UPDATE set, a block that differs is rewritten from the run instead (one
# that matches is left as it is, timing figures and all).
# Input: CONSOLE, MODULE, README, WORK_DIR, BUILD_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ReadmeBlocks.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/Transcript.cmake")

set(section "A real transcript")
file(READ "${README}" readme)
zuv_readme_blocks("${readme}" block)
zuv_readme_find_block(block "${section}" "" index)

file(MAKE_DIRECTORY "${WORK_DIR}")
set(raw_file "${WORK_DIR}/transcript.raw")
execute_process(COMMAND "${CONSOLE}" -c "test.list" -c "test.run" "${MODULE}"
    OUTPUT_FILE "${raw_file}" ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT errors STREQUAL "" OR NOT status MATCHES "^[01]$")
    message(FATAL_ERROR "zuvconsole on the example module ended with ${status}; standard error:\n${errors}")
endif()
zuv_check_crlf("zuvconsole on the example module" "${raw_file}")
# Read as text, the run comes with LF line ends, as the README shows it.
file(READ "${raw_file}" run)

zuv_mask_timings(expected "${block_${index}_TEXT}")
zuv_mask_timings(actual "${run}")
if(expected STREQUAL actual)
    message(STATUS "README.md: the transcript matches a real run of the example module")
    return()
endif()

if(DEFINED ENV{ZUV_README_UPDATE})
    string(SUBSTRING "${readme}" 0 ${block_${index}_BEGIN} before)
    math(EXPR after_begin "${block_${index}_BEGIN} + ${block_${index}_LENGTH}")
    string(SUBSTRING "${readme}" ${after_begin} -1 after)
    file(WRITE "${README}" "${before}${run}${after}")
    message(STATUS "README.md: the block of \"## ${section}\" rewritten from the run; review it with git diff")
    return()
endif()

set(expected_file "${WORK_DIR}/transcript.expected")
set(actual_file "${WORK_DIR}/transcript.actual")
file(WRITE "${expected_file}" "${expected}")
file(WRITE "${actual_file}" "${actual}")
zuv_show_difference(difference "${expected_file}" "${actual_file}"
    "README.md, \"## ${section}\" (line ${block_${index}_LINE})" "zuvconsole -c test.list -c test.run example module")
# Plain message() prints its text as it is; FATAL_ERROR would rewrap the diff.
message("The README's transcript differs from a real run of the example module (timing figures masked):\n"
    "${difference}\n"
    "When the run is right (the example module or the output changed on purpose), rewrite the README's\n"
    "block from a real run and review it:\n"
    "    ZUV_README_UPDATE=1 ctest --test-dir ${BUILD_DIR} -L readme\n"
    "    git diff README.md\n"
    "The run's own bytes are in ${raw_file}.")
message(FATAL_ERROR "README.md: the transcript is stale")
