# The framework's VST3 wrapper needs changes, kept as patches on a copy of its module in the build tree:
#   JUCE 7 (wrapper VST3/juce_VST3_Wrapper.cpp)
#     patches/juce7-vst3-state-bounds.patch          a corrupt state from the host is read out of bounds
#     patches/juce7-vst3-compatibility-class.patch   the factory's third class, which JUCE 7 lacks
#     patches/juce7-vst3-long-blocks.patch           a block longer than announced overruns the buffers
#   JUCE 8 (wrapper juce_audio_plugin_client_VST3.cpp)
#     patches/juce8-vst3-long-blocks.patch           the same overrun
#     patches/juce8-vst3-compatibility-null-stream.patch  a host passing no stream crashes the plug-in
# The plug-in compiles the patched copy instead of the framework's wrapper.
#
# varnock_vst3_client: the patched VST3 wrapper interface target to link. The fuzzers link it too, so
# they exercise exactly the wrapper the plug-in ships.
include_guard(GLOBAL)

# Off only to reproduce the state fault, for example to check that the state tests still catch it.
option(VARNOCK_MEND_VST3_WRAPPER "Build JUCE 7's VST3 wrapper with the state bounds checks" ON)

set(VARNOCK_VST3_PATCHES "")
if(VARNOCK_JUCE_VERSION VERSION_LESS 8)
    set(VARNOCK_VST3_WRAPPER_FILE "VST3/juce_VST3_Wrapper.cpp")
    if(VARNOCK_MEND_VST3_WRAPPER)
        list(APPEND VARNOCK_VST3_PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce7-vst3-state-bounds.patch")
    endif()
    list(APPEND VARNOCK_VST3_PATCHES
        "${CMAKE_CURRENT_LIST_DIR}/patches/juce7-vst3-compatibility-class.patch"
        "${CMAKE_CURRENT_LIST_DIR}/patches/juce7-vst3-long-blocks.patch")
else()
    set(VARNOCK_VST3_WRAPPER_FILE "juce_audio_plugin_client_VST3.cpp")
    list(APPEND VARNOCK_VST3_PATCHES
        "${CMAKE_CURRENT_LIST_DIR}/patches/juce8-vst3-long-blocks.patch"
        "${CMAKE_CURRENT_LIST_DIR}/patches/juce8-vst3-compatibility-null-stream.patch")
endif()

# Copies juce_audio_plugin_client into the build tree and applies the patches, once per set of patches.
function(_varnock_patch_client_module out_module)
    get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(root "${CMAKE_BINARY_DIR}/juce-mended")
    set(module "${root}/juce_audio_plugin_client")
    set(stamp "${root}/patch.sha256")
    set(patch_hash "")
    foreach(patch IN LISTS VARNOCK_VST3_PATCHES)
        file(SHA256 "${patch}" hash)
        string(APPEND patch_hash "${hash};")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VARNOCK_VST3_PATCHES})

    set(applied "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
    endif()

    if(NOT applied STREQUAL "${module_root}:${patch_hash}")
        find_program(VARNOCK_PATCH_TOOL patch REQUIRED)
        file(REMOVE_RECURSE "${module}")
        file(COPY "${module_root}/juce_audio_plugin_client" DESTINATION "${root}")

        # JUCE ships the wrapper with CRLF line ends; the patches are kept readable with LF.
        set(wrapper "${module}/${VARNOCK_VST3_WRAPPER_FILE}")
        file(READ "${wrapper}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${wrapper}" "${text}")

        foreach(patch IN LISTS VARNOCK_VST3_PATCHES)
            execute_process(
                COMMAND "${VARNOCK_PATCH_TOOL}" -p1 --batch --forward --input "${patch}"
                WORKING_DIRECTORY "${module}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "Could not apply ${patch} to the JUCE ${VARNOCK_JUCE_VERSION} VST3 wrapper:\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${module_root}:${patch_hash}")
    endif()

    set(${out_module} "${module}" PARENT_SCOPE)
endfunction()

function(_varnock_add_vst3_client)
    add_library(varnock_vst3_client INTERFACE)

    _varnock_patch_client_module(module)
    message(STATUS "Varnock: VST3 wrapper patched for JUCE ${VARNOCK_JUCE_VERSION} in ${module}")

    # JUCE's wrapper target with its sources taken from the copy; everything else it carries is copied.
    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client/" "${module}/")
    set_property(TARGET varnock_vst3_client PROPERTY INTERFACE_SOURCES ${sources})
    get_filename_component(modules_root "${module}" DIRECTORY)
    set_property(TARGET varnock_vst3_client PROPERTY VARNOCK_MODULES_ROOT "${modules_root}")

    foreach(property IN ITEMS INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                              INTERFACE_COMPILE_FEATURES INTERFACE_INCLUDE_DIRECTORIES
                              INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES
                              INTERFACE_LINK_OPTIONS)
        get_target_property(value juce_audio_plugin_client_VST3 ${property})
        if(value)
            set_property(TARGET varnock_vst3_client PROPERTY ${property} "${value}")
        endif()
    endforeach()
endfunction()

# Links varnock_vst3_client into a target that compiles the wrapper. The copy's folder goes first on
# the include path, so the wrapper's <juce_audio_plugin_client/...> includes find the same files as
# its relative ones.
function(varnock_link_vst3_client target)
    if(NOT TARGET varnock_vst3_client)
        _varnock_add_vst3_client()
    endif()
    target_link_libraries(${target} PRIVATE varnock_vst3_client)
    get_target_property(modules_root varnock_vst3_client VARNOCK_MODULES_ROOT)
    if(modules_root)
        target_include_directories(${target} BEFORE PRIVATE "${modules_root}")
    endif()
endfunction()

# Makes a plug-in's VST3 target (from juce_add_plugin) compile the patched wrapper in place of
# juce::juce_audio_plugin_client_VST3.
function(varnock_use_mended_vst3_wrapper vst3_target)
    if(NOT TARGET varnock_vst3_client)
        _varnock_add_vst3_client()
    endif()

    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libraries ${vst3_target} ${property})
        if(libraries)
            list(FILTER libraries EXCLUDE REGEX "juce::juce_audio_plugin_client_VST3")
            set_property(TARGET ${vst3_target} PROPERTY ${property} "${libraries}")
        endif()
    endforeach()
    varnock_link_vst3_client(${vst3_target})
endfunction()
