# Checks that the light test header and Trace.h pull in none of the heavy headers: runs the compiler's
# -M on a file that includes only those two and fails, naming them, when a forbidden header is among the
# headers it lists. Arguments: -DCXX=compiler -DROOT=source folder -DSOURCE=the file.
cmake_minimum_required(VERSION 3.16)

execute_process(
    COMMAND ${CXX} -std=c++17 -M -I${ROOT}/include -I${ROOT}/platform/include ${SOURCE}
    OUTPUT_VARIABLE dependencies ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the light header does not compile alone:\n${errors}")
endif()
string(REPLACE "\\\n" " " dependencies "${dependencies}")
separate_arguments(headers UNIX_COMMAND "${dependencies}")
# Boost, the streams, the strings and containers of the standard library, the core library and the
# library's own classes.
set(forbidden_names sstream iostream istream ostream fstream string string_view vector memory optional tuple
    map set iterator TestTree.h TestRegistry.h TestContext.h TestFailure.h)
set(found "")
foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    if(header MATCHES "/boost/" OR header MATCHES "/zuvcore/")
        list(APPEND found "${header}")
    elseif(name IN_LIST forbidden_names)
        list(APPEND found "${header}")
    endif()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "TestMacros.h or Trace.h pulls in:\n  ${text}")
endif()
list(LENGTH headers count)
message(STATUS "TestMacros.h and Trace.h: ${count} files, none of them forbidden")
