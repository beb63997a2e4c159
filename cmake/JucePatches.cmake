# Changes to the framework's modules, made in copies in the build tree: the
# framework's own folder is never touched and nothing of it is committed. Every
# build includes this once the framework is found; the Windows set-up adds its
# own changes with the same function.

set(PEL_JUCE_PATCHED ${CMAKE_BINARY_DIR}/juce-modules)

# Compiles the framework's module MODULE from a copy in the build tree, in
# whose FILE (a path inside the module) the text OLD, found exactly once,
# becomes NEW. The copy is made again whenever it differs from that.
#     pel_patch_juce_module(MODULE FILE OLD NEW)
function(pel_patch_juce_module module file old new)
    file(READ ${JUCE_MODULES_DIR}/${module}/${file} original)
    string(FIND "${original}" "${old}" first)
    string(FIND "${original}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${JUCE_MODULES_DIR}/${module}/${file} no longer has, once, the text this build replaces")
    endif()
    string(REPLACE "${old}" "${new}" wanted "${original}")
    set(copy ${PEL_JUCE_PATCHED}/${module})
    set(current "")
    if(EXISTS ${copy}/${file})
        file(READ ${copy}/${file} current)
    endif()
    if(NOT current STREQUAL wanted)
        file(REMOVE_RECURSE ${copy})
        file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${PEL_JUCE_PATCHED})
        file(WRITE ${copy}/${file} "${wanted}")
    endif()
    # Every property of the module that names its folder.
    foreach(property INTERFACE_SOURCES INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS
                     INTERFACE_JUCE_MODULE_PATH INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(value ${module} ${property})
        if(value)
            string(REPLACE "${JUCE_MODULES_DIR}" "${PEL_JUCE_PATCHED}" value "${value}")
            set_target_properties(${module} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endfunction()

# Every module includes <juce_core/juce_core.h> and its like from the one
# folder that holds them all; this folder comes first for every target. It is
# no system folder here, since the compiler searches those only after all
# others; a target that names it again as a system folder still has it as one.
include_directories(BEFORE ${PEL_JUCE_PATCHED})

# The VST3 wrapper copies each bus's channel mapping, a vector, while it sets
# up the input channels: one allocation on the audio thread in every process
# call. A reference does the same without it.
pel_patch_juce_module(juce_audio_processors format_types/juce_VST3Common.h
    "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];")
