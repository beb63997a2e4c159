# Strict warnings and exact floating point for the project's own targets only;
# third-party code keeps its own settings.
function(pel_strict target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /fp:precise)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
            -Wcast-align -Woverloaded-virtual -Wformat=2
            -Werror
            # Results must not depend on what the compiler fuses: the stages are
            # specified sample for sample.
            -ffp-contract=off -fno-fast-math)
    endif()
endfunction()
