# Writes the CTest tests of one test module (see zuvunittesting_discover_tests in ZuvUnitTesting.cmake).
# Input: CONSOLE (zuvconsole, or a test executable), MODULE (empty for a test executable, which loads its
# own), TARGET, OUTPUT, SETTINGS (a file that sets ZUV_MODE, ZUV_TEST_PREFIX, ZUV_TEST_SUFFIX,
# ZUV_PROPERTIES, ZUV_LABELS and ZUV_EXTRA_ARGS), TIMEOUT (seconds the listing may take; none when empty).
cmake_minimum_required(VERSION 3.25)
include("${SETTINGS}")

set(module_argument "")
if(NOT "${MODULE}" STREQUAL "")
    set(module_argument "${MODULE}")
endif()
set(timeout_arguments "")
if(NOT "${TIMEOUT}" STREQUAL "")
    set(timeout_arguments TIMEOUT "${TIMEOUT}")
endif()
execute_process(
    COMMAND "${CONSOLE}" -c test.list ${module_argument}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    ${timeout_arguments})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${TARGET} failed (${status}): ${errors}")
endif()

# Names may hold anything but a line end: semicolons must not split the list.
string(REPLACE ";" "\\;" listing "${listing}")
# execute_process may already have turned CR LF into LF.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# The first two lines are the heading; the listing ends with an empty line.
set(names "")
set(line_number 0)
# Element by element: list operations that copy a list would lose the escapes of its semicolons.
foreach(name IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line_number LESS_EQUAL 2 OR name STREQUAL "")
        continue()
    endif()
    # Two cases of one path are one test, which runs both.
    string(MD5 seen "${name}")
    if(DEFINED seen_${seen})
        math(EXPR seen_${seen} "${seen_${seen}} + 1")
        continue()
    endif()
    set(seen_${seen} 1)
    # The element is the name itself; escaped again, its semicolons stay in it.
    string(REPLACE ";" "\\;" name "${name}")
    list(APPEND names "${name}")
endforeach()

# The filter pattern that matches exactly this display name: every unit that the filter syntax gives a
# meaning is escaped with a backslash, and so is the first letter of a name that begins with "root."
# (a suite named root), which a filter would otherwise take for the root itself.
function(zuv_exact_pattern out name)
    string(REPLACE "\\" "\\\\" name "${name}")
    foreach(special "*" "?" ":" "-")
        string(REPLACE "${special}" "\\${special}" name "${name}")
    endforeach()
    if(name MATCHES "^root\\.")
        string(PREPEND name "\\")
    endif()
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# A bracket argument that holds the text whatever it contains.
function(zuv_bracket out text)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

function(zuv_arguments out)
    set(result "")
    foreach(argument IN LISTS ARGN)
        zuv_bracket(quoted "${argument}")
        string(APPEND result " ${quoted}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Groups: per case, or per suite (the display name up to its last separator; a case directly under
# the root is a group of its own).
set(groups "")
foreach(name IN LISTS names)
    if(ZUV_MODE STREQUAL "SUITES")
        string(FIND "${name}" "." last_dot REVERSE)
        if(last_dot EQUAL -1)
            set(group "${name}")
        else()
            string(SUBSTRING "${name}" 0 ${last_dot} group)
        endif()
    else()
        set(group "${name}")
    endif()
    string(MD5 key "${group}")
    if(NOT DEFINED members_${key})
        list(APPEND groups "${key}")
        set(group_${key} "${group}")
        set(members_${key} "")
        set(cases_${key} 0)
        set(enabled_${key} 0)
    endif()
    # A disabled case (a part of its name that begins with DISABLED_) is selected but never run.
    if(NOT name MATCHES "(^|\\.)DISABLED_")
        math(EXPR enabled_${key} "${enabled_${key}} + 1")
    endif()
    string(MD5 seen "${name}")
    math(EXPR cases_${key} "${cases_${key}} + ${seen_${seen}}")
    zuv_exact_pattern(pattern "${name}")
    if(members_${key} STREQUAL "")
        set(members_${key} "${pattern}")
    else()
        string(APPEND members_${key} ":${pattern}")
    endif()
endforeach()

set(content "")
# The runner's line for a skipped case, and a summary of that one case without a failure; written as a
# quoted argument, whose escapes give the line ends.
set(skip_regex [=["(^|\n)Skipped: .*\n    1 test\\(s\\) were run\\.\r?\n    0 test\\(s\\) failed\\."]=])
zuv_arguments(extra ${ZUV_EXTRA_ARGS})
set(property_list ${ZUV_PROPERTIES})
if(NOT "${ZUV_LABELS}" STREQUAL "")
    # One argument holds the whole list of labels.
    string(REPLACE ";" "\\;" labels "${ZUV_LABELS}")
    list(APPEND property_list LABELS "${labels}")
endif()
zuv_arguments(properties ${property_list})
foreach(key IN LISTS groups)
    zuv_bracket(test_name "${ZUV_TEST_PREFIX}${TARGET}:${group_${key}}${ZUV_TEST_SUFFIX}")
    zuv_bracket(command "test.filter ${members_${key}}")
    zuv_bracket(console "${CONSOLE}")
    set(module "")
    if(NOT "${MODULE}" STREQUAL "")
        zuv_bracket(module "${MODULE}")
        string(PREPEND module " ")
    endif()
    string(APPEND content "add_test(${test_name} ${console}${extra} -c ${command}${module})\n")
    if(cases_${key} EQUAL 1)
        # A skipped case passes in zuvconsole's status; CTest shows it as skipped by its line, unless
        # the case also failed. A test of several cases passes when none failed, skipped ones included.
        string(APPEND content "set_tests_properties(${test_name} PROPERTIES SKIP_REGULAR_EXPRESSION ${skip_regex})\n")
    endif()
    if(enabled_${key} EQUAL 0)
        # Only disabled cases: CTest shows the test as disabled, as for GoogleTest's DISABLED_ tests.
        string(APPEND content "set_tests_properties(${test_name} PROPERTIES DISABLED TRUE)\n")
    endif()
    if(NOT properties STREQUAL "")
        string(APPEND content "set_tests_properties(${test_name} PROPERTIES${properties})\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
