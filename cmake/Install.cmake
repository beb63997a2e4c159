# What `cmake --install` puts where: the plug-in's bundle where hosts look for
# VST3 plug-ins, and the editor's images ("gui") and the manual in the product's
# folder of the common application-data folder, where the plug-in looks for
# them (PluginIdentity.cpp).
#
# Linux, unless a prefix is given: for the one user, without root. The prefix
# is then ~/.local, so the images and the manual go to
# ~/.local/share/Ovrane/Pellago 6, the first data folder the plug-in searches,
# and the bundle to ~/.vst3. With another prefix, such as /usr/local, for every
# user: <prefix>/lib/vst3 and <prefix>/share/Ovrane/Pellago 6.
#
# Windows: folders to copy onto the system drive, under a staging prefix
# (by default "install" in the build tree; scripts/windows packs it into the
# archive): "Common Files/VST3", which belongs in the Program Files folder of
# the build's word size, and "ProgramData/Ovrane/Pellago 6".

if(NOT TARGET Pellago6_VST3)
    return()
endif()

set(PEL_PRODUCT_DATA_DIR "Ovrane/Pellago 6")
if(WIN32)
    if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
        set(CMAKE_INSTALL_PREFIX "${PROJECT_BINARY_DIR}/install" CACHE PATH "Install prefix" FORCE)
    endif()
    set(PEL_INSTALL_DATA_DIR "ProgramData/${PEL_PRODUCT_DATA_DIR}")
else()
    if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
        set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
    endif()
    set(PEL_INSTALL_DATA_DIR "share/${PEL_PRODUCT_DATA_DIR}")
endif()

get_target_property(PEL_INSTALL_BUNDLE Pellago6_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
if(WIN32)
    install(DIRECTORY "${PEL_INSTALL_BUNDLE}" DESTINATION "Common Files/VST3" USE_SOURCE_PERMISSIONS)
else()
    # Hosts look for one user's plug-ins in ~/.vst3, not under ~/.local. Which
    # of the two the prefix means is decided when installing, so that a
    # prefix given to `cmake --install` counts too.
    install(CODE "set(PEL_INSTALL_BUNDLE \"${PEL_INSTALL_BUNDLE}\")")
    install(CODE [[
        if(CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.local")
            set(vst3Dir "$ENV{HOME}/.vst3")
        else()
            set(vst3Dir "${CMAKE_INSTALL_PREFIX}/lib/vst3")
        endif()
        file(INSTALL "${PEL_INSTALL_BUNDLE}" DESTINATION "${vst3Dir}" USE_SOURCE_PERMISSIONS)
    ]])
endif()

install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/gui" DESTINATION "${PEL_INSTALL_DATA_DIR}" FILES_MATCHING PATTERN "*.png")
install(FILES "${PROJECT_SOURCE_DIR}/assets/Kavelle Suite 6 Manual.pdf" DESTINATION "${PEL_INSTALL_DATA_DIR}")
