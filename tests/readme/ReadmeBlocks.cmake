# Reads the fenced code blocks of a Markdown file (the README, a docs page), with the section each one
# stands in.
#
#   zuv_readme_blocks(<text> <prefix> [<name>])
#       Sets <prefix>_COUNT and, for each block I from 1, <prefix>_<I>_INFO (the word after the opening
#       fence, "cpp" or empty), <prefix>_<I>_SECTION (the title of the "## " heading above it),
#       <prefix>_<I>_LINE (the line number of its opening fence), <prefix>_<I>_BEGIN and _LENGTH (where
#       its content stands in <text>) and <prefix>_<I>_TEXT (its content: every line with its "\n").
#       <name> is the file's name in the error about a block that is never closed (by default README).
#   zuv_readme_find_block(<prefix> <section> <info> <out>)
#       Sets <out> to the number of the first block of that section with that info word; a fatal error
#       names the section when there is none.
#
# The text is walked with string(FIND) and string(SUBSTRING), never as a CMake list, so semicolons and
# brackets in it are kept as they are.

function(zuv_readme_blocks text prefix)
    string(LENGTH "${text}" size)
    set(position 0)
    set(line 1)
    set(count 0)
    set(section "")
    set(inside FALSE)
    while(position LESS size)
        string(SUBSTRING "${text}" ${position} -1 rest)
        string(FIND "${rest}" "\n" line_size)
        if(line_size EQUAL -1)
            string(LENGTH "${rest}" line_size)
        endif()
        string(SUBSTRING "${rest}" 0 ${line_size} current)
        math(EXPR next "${position} + ${line_size} + 1")
        if(NOT inside)
            if("${current}" MATCHES "^## (.*)$")
                set(section "${CMAKE_MATCH_1}")
            elseif("${current}" MATCHES "^```([A-Za-z0-9_+-]*)$")
                set(inside TRUE)
                math(EXPR count "${count} + 1")
                set(${prefix}_${count}_INFO "${CMAKE_MATCH_1}" PARENT_SCOPE)
                set(${prefix}_${count}_SECTION "${section}" PARENT_SCOPE)
                set(${prefix}_${count}_LINE ${line} PARENT_SCOPE)
                set(begin ${next})
            endif()
        elseif("${current}" STREQUAL "```")
            set(inside FALSE)
            math(EXPR length "${position} - ${begin}")
            string(SUBSTRING "${text}" ${begin} ${length} content)
            set(${prefix}_${count}_BEGIN ${begin} PARENT_SCOPE)
            set(${prefix}_${count}_LENGTH ${length} PARENT_SCOPE)
            set(${prefix}_${count}_TEXT "${content}" PARENT_SCOPE)
        endif()
        set(position ${next})
        math(EXPR line "${line} + 1")
    endwhile()
    set(name README)
    if(ARGC GREATER 2)
        set(name "${ARGV2}")
    endif()
    if(inside)
        message(FATAL_ERROR "${name}: the code block that opens on line ${${prefix}_${count}_LINE} is never closed")
    endif()
    set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

function(zuv_readme_find_block prefix section info out)
    set(index 0)
    while(index LESS ${prefix}_COUNT)
        math(EXPR index "${index} + 1")
        if("${${prefix}_${index}_SECTION}" STREQUAL "${section}" AND "${${prefix}_${index}_INFO}" STREQUAL "${info}")
            set(${out} ${index} PARENT_SCOPE)
            return()
        endif()
    endwhile()
    message(FATAL_ERROR "README: no code block (```${info}) in the section \"## ${section}\"")
endfunction()
