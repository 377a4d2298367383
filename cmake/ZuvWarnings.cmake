# Warning flags for the project's own targets.
function(zuv_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wsuggest-override)
    if(ZUVUNITTESTING_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
