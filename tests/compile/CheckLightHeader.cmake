# Checks that a light header pulls in none of the heavy headers: runs the compiler's -M on a file that
# includes only it (by default the file of TestMacros.h and Trace.h) and fails, naming them, when a
# forbidden header is among the headers it lists. Arguments: -DCXX=compiler -DROOT=source folder
# -DSOURCE=the file (or a header), and optionally -DHEADER=the light header's name for the messages,
# -DEXTRA=more forbidden names (a list) and -DALLOW=the names (a list) that this header may pull in
# after all, standard headers of the list below or headers of the core library, as the listener's
# header needs the core library's string and the standard strings and vectors that its events and
# results hold; Boost is never allowed.
cmake_minimum_required(VERSION 3.16)
if(NOT DEFINED HEADER)
    set(HEADER "TestMacros.h and Trace.h")
endif()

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
    map set iterator TestTree.h TestRegistry.h TestContext.h TestFailure.h ${EXTRA})
if(ALLOW)
    list(REMOVE_ITEM forbidden_names ${ALLOW})
endif()
set(found "")
foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    if(header MATCHES "/boost/")
        list(APPEND found "${header}")
    elseif(header MATCHES "/zuvcore/" AND NOT name IN_LIST ALLOW)
        list(APPEND found "${header}")
    elseif(name IN_LIST forbidden_names)
        list(APPEND found "${header}")
    endif()
endforeach()
if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "${HEADER} pulls in:\n  ${text}")
endif()
list(LENGTH headers count)
message(STATUS "${HEADER}: ${count} files, none of them forbidden")
