# Helpers of the CMake test scripts that compare a console transcript with the text it must match.
#
#   zuv_mask_timings(<out> <text>)
#       The text with the figures of its "Elapsed Time:" and "Total Test Time:" lines replaced by
#       <duration> and <ms>: the only parts of a run's output that vary from run to run.
#   zuv_check_crlf(<what> <file>)
#       A fatal error unless every line of the file, the last one too, ends with CR LF. (Read as text,
#       the file would come without its CR bytes: file(READ) drops them.)
#   zuv_show_difference(<out> <expected file> <actual file> <expected label> <actual label>)
#       A unified diff of the two files (diff -u), or both texts whole when diff is missing.

function(zuv_mask_timings out text)
    set(figures "-?[0-9][0-9]+:[0-9][0-9]:[0-9][0-9](\\.[0-9]+)? clock ticks\\.   \\(-?[0-9]+ ms\\)")
    string(REGEX REPLACE "\n(Elapsed Time|Total Test Time): ${figures}"
        "\n\\1: <duration> clock ticks.   (<ms> ms)" masked "\n${text}")
    string(SUBSTRING "${masked}" 1 -1 masked)
    set(${out} "${masked}" PARENT_SCOPE)
endfunction()

function(zuv_check_crlf what file)
    # file(READ) and execute_process drop CR bytes from text, so the file is read as bytes ("0d 0a ").
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    string(REPLACE "0d 0a " "" bare "${bytes}")
    if(NOT bytes MATCHES "0d 0a $" OR bare MATCHES "(^| )0[ad] ")
        message(FATAL_ERROR "${what}: a line does not end with CR LF (the bytes are in ${file})")
    endif()
endfunction()

function(zuv_show_difference out expected_file actual_file expected_label actual_label)
    find_program(ZUV_DIFF diff)
    if(ZUV_DIFF)
        execute_process(COMMAND "${ZUV_DIFF}" -u --label "${expected_label}" --label "${actual_label}"
            "${expected_file}" "${actual_file}" OUTPUT_VARIABLE difference)
    else()
        file(READ "${expected_file}" expected)
        file(READ "${actual_file}" actual)
        set(difference "--- ${expected_label}\n${expected}--- ${actual_label}\n${actual}")
    endif()
    set(${out} "${difference}" PARENT_SCOPE)
endfunction()
