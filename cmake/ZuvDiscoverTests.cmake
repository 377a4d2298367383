# Writes the CTest tests of one test module: one per suite that holds test cases (see ZuvUnitTesting.cmake).
# Input: CONSOLE, MODULE, TARGET, OUTPUT.
cmake_minimum_required(VERSION 3.25)
execute_process(
    COMMAND "${CONSOLE}" -c test.list "${MODULE}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${MODULE} failed (${status}): ${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
# execute_process may already have turned CR LF into LF.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# The first two lines are the heading.
list(LENGTH lines count)
set(selections "")
if(count GREATER 2)
    list(SUBLIST lines 2 -1 names)
    foreach(name IN LISTS names)
        if(name STREQUAL "")
            continue()
        endif()
        string(FIND "${name}" "." last_dot REVERSE)
        if(last_dot EQUAL -1)
            set(selection "${name}")
        else()
            math(EXPR length "${last_dot} + 1")
            string(SUBSTRING "${name}" 0 ${length} selection)
        endif()
        list(APPEND selections "${selection}")
    endforeach()
endif()
list(REMOVE_DUPLICATES selections)

set(content "")
foreach(selection IN LISTS selections)
    string(REGEX REPLACE "\\.$" "" test_name "${selection}")
    string(APPEND content
        "add_test([==[${TARGET}:${test_name}]==] [==[${CONSOLE}]==] -c [==[test.run ${selection}]==] [==[${MODULE}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
