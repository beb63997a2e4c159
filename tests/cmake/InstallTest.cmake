# Installs the build into a scratch home, once for its user (the prefix
# ~/.local) and once for every user (another prefix), and fails unless the
# bundle is where hosts look and every image and the manual are where the
# plug-in looks. Run by CTest:
#     cmake -DPEL_BUILD_DIR=DIR -DPEL_ASSETS_DIR=DIR -DPEL_SCRATCH_DIR=DIR -P InstallTest.cmake

set(home "${PEL_SCRATCH_DIR}/home")
file(REMOVE_RECURSE "${PEL_SCRATCH_DIR}")
file(MAKE_DIRECTORY "${home}")
set(ENV{HOME} "${home}")
unset(ENV{DESTDIR})

file(GLOB data RELATIVE "${PEL_ASSETS_DIR}" "${PEL_ASSETS_DIR}/gui/*.png" "${PEL_ASSETS_DIR}/*.pdf")

# Each case: the prefix, the folder of the bundle, the data folder.
set(cases
    "${home}/.local|${home}/.vst3|${home}/.local/share"
    "${PEL_SCRATCH_DIR}/usr|${PEL_SCRATCH_DIR}/usr/lib/vst3|${PEL_SCRATCH_DIR}/usr/share")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 prefix)
    list(GET case 1 vst3Dir)
    list(GET case 2 dataDir)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${PEL_BUILD_DIR}" --prefix "${prefix}"
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "installing with the prefix ${prefix} failed: ${error}")
    endif()
    file(GLOB libraries "${vst3Dir}/Pellago 6.vst3/Contents/*-linux/Pellago 6.so")
    if(NOT libraries)
        message(SEND_ERROR "with the prefix ${prefix}: no plug-in in ${vst3Dir}/Pellago 6.vst3")
    endif()
    foreach(file IN LISTS data)
        if(NOT EXISTS "${dataDir}/Ovrane/Pellago 6/${file}")
            message(SEND_ERROR "with the prefix ${prefix}: no ${dataDir}/Ovrane/Pellago 6/${file}")
        endif()
    endforeach()
endforeach()
