# Our own code inside the plug-in: compiled exactly as the framework's shared
# code is (its include folders, as system headers, and its definitions, with
# hidden visibility for a shared module), but under the project's strict
# warnings. The target's objects go into the shared-code library `Pellago6`.
function(pel_plugin_code target)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Pellago6,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Pellago6,COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
    pel_strict(${target})
endfunction()
