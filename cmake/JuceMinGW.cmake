# The framework for Windows, cross-compiled with MinGW: the same package as on
# Linux, set up for the target.
#
# - The package's version file compares the target's pointer width with the
#   build machine's and refuses a 32-bit target, so its configuration is
#   included directly.
# - Two more modules are compiled from copies in the build tree, each with one
#   change (pel_patch_juce_module, in JucePatches.cmake); the top-level list
#   makes the copies once every change is declared.
# - The image codecs are the static libpng and libjpeg that scripts/windows
#   builds into PEL_WINDOWS_DEPS, and MinGW's zlib.

file(GLOB PEL_JUCE_CONFIGS /usr/lib/*/cmake/JUCE-7.0.5/JUCEConfig.cmake)
list(GET PEL_JUCE_CONFIGS 0 PEL_JUCE_CONFIG_FOUND)
set(PEL_JUCE_CONFIG "${PEL_JUCE_CONFIG_FOUND}" CACHE FILEPATH "The framework's JUCEConfig.cmake")
if(NOT EXISTS "${PEL_JUCE_CONFIG}")
    message(FATAL_ERROR "No JUCEConfig.cmake of JUCE 7.0.5: set PEL_JUCE_CONFIG")
endif()
include("${PEL_JUCE_CONFIG}")

include(${CMAKE_CURRENT_LIST_DIR}/JucePatches.cmake)

# On 32-bit MinGW the COM helpers replace the compiler's __uuidof by a
# stand-in that cannot name the Windows interfaces, although MinGW's own works
# at both word sizes.
pel_patch_juce_module(juce_core native/juce_win32_ComSmartPtr.h "(JUCE_MINGW && JUCE_32BIT) || " "")

# A window repaints only at the display's vertical blank, which a thread waits
# for through DXGI. Where the wait fails at once, as under Wine, whose DXGI
# does not implement it, no window would ever repaint after its first paint:
# the editor would stand still. There the thread paints at about 60 Hz.
pel_patch_juce_module(juce_gui_basics native/juce_win32_Windowing.cpp [=[
            if (output->WaitForVBlank() == S_OK)
                triggerAsyncUpdate();
            else
                Thread::sleep (1);
]=] [=[
            if (output->WaitForVBlank() != S_OK)
                Thread::sleep (16);

            triggerAsyncUpdate();
]=])

find_path(PEL_PNG_INCLUDE_DIR png.h REQUIRED)
find_library(PEL_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_path(PEL_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
find_library(PEL_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(PEL_ZLIB_LIBRARY NAMES libz.a REQUIRED)
target_include_directories(juce_graphics SYSTEM INTERFACE
    ${CMAKE_CURRENT_LIST_DIR}/mingw-include ${PEL_JPEG_INCLUDE_DIR} ${PEL_PNG_INCLUDE_DIR})
target_link_libraries(juce_graphics INTERFACE ${PEL_PNG_LIBRARY} ${PEL_JPEG_LIBRARY} ${PEL_ZLIB_LIBRARY})
