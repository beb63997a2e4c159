# The framework for Windows, cross-compiled with MinGW: the same package as on
# Linux, set up for the target.
#
# - The package's version file compares the target's pointer width with the
#   build machine's and refuses a 32-bit target, so its configuration is
#   included directly.
# - juce_core is compiled from a copy in the build tree: on 32-bit MinGW its
#   COM helpers replace the compiler's __uuidof by a stand-in that cannot name
#   the Windows interfaces, although MinGW's own works at both word sizes.
# - The image codecs are the static libpng and libjpeg that scripts/windows
#   builds into PEL_WINDOWS_DEPS, and MinGW's zlib.

file(GLOB PEL_JUCE_CONFIGS /usr/lib/*/cmake/JUCE-7.0.5/JUCEConfig.cmake)
list(GET PEL_JUCE_CONFIGS 0 PEL_JUCE_CONFIG_FOUND)
set(PEL_JUCE_CONFIG "${PEL_JUCE_CONFIG_FOUND}" CACHE FILEPATH "The framework's JUCEConfig.cmake")
if(NOT EXISTS "${PEL_JUCE_CONFIG}")
    message(FATAL_ERROR "No JUCEConfig.cmake of JUCE 7.0.5: set PEL_JUCE_CONFIG")
endif()
include("${PEL_JUCE_CONFIG}")

# The copy of juce_core, and every property of the module that names its folder.
set(PEL_JUCE_PATCHED ${CMAKE_BINARY_DIR}/juce-modules)
set(PEL_COM_HEADER ${PEL_JUCE_PATCHED}/juce_core/native/juce_win32_ComSmartPtr.h)
set(PEL_COM_STAND_IN "(JUCE_MINGW && JUCE_32BIT) || ")
if(NOT EXISTS ${PEL_COM_HEADER})
    file(COPY ${JUCE_MODULES_DIR}/juce_core DESTINATION ${PEL_JUCE_PATCHED})
    file(READ ${PEL_COM_HEADER} comHeader)
    string(FIND "${comHeader}" "${PEL_COM_STAND_IN}" standInAt)
    if(standInAt EQUAL -1)
        message(FATAL_ERROR "${PEL_COM_HEADER} no longer has the condition this build removes")
    endif()
    string(REPLACE "${PEL_COM_STAND_IN}" "" comHeader "${comHeader}")
    file(WRITE ${PEL_COM_HEADER} "${comHeader}")
endif()
foreach(property INTERFACE_SOURCES INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS
                 INTERFACE_JUCE_MODULE_PATH INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(value juce_core ${property})
    if(value)
        string(REPLACE "${JUCE_MODULES_DIR}" "${PEL_JUCE_PATCHED}" value "${value}")
        set_target_properties(juce_core PROPERTIES ${property} "${value}")
    endif()
endforeach()
# Every module includes <juce_core/juce_core.h> from the one folder that holds
# them all; this folder comes first for every target. It is no system folder
# here, since the compiler searches those only after all others; a target that
# names it again as a system folder still has it as one.
include_directories(BEFORE ${PEL_JUCE_PATCHED})

find_path(PEL_PNG_INCLUDE_DIR png.h REQUIRED)
find_library(PEL_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_path(PEL_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
find_library(PEL_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(PEL_ZLIB_LIBRARY NAMES libz.a REQUIRED)
target_include_directories(juce_graphics SYSTEM INTERFACE
    ${CMAKE_CURRENT_LIST_DIR}/mingw-include ${PEL_JPEG_INCLUDE_DIR} ${PEL_PNG_INCLUDE_DIR})
target_link_libraries(juce_graphics INTERFACE ${PEL_PNG_LIBRARY} ${PEL_JPEG_LIBRARY} ${PEL_ZLIB_LIBRARY})
