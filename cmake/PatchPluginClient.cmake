# The framework's VST3 wrapper needs changes, kept as patches on a copy of its plug-in client module
# in the build tree. The plug-in compiles the patched wrapper instead of the framework's.
#   JUCE 7 (VST3/juce_VST3_Wrapper.cpp)
#     juce7-vst3-state-bounds.patch          a corrupt state from the host is read out of bounds
#     juce7-vst3-compatibility-class.patch   the factory's third class, which JUCE 7 lacks
#     juce7-vst3-long-blocks.patch           a block longer than announced overruns the buffers
#   JUCE 8 (juce_audio_plugin_client_VST3.cpp)
#     juce8-vst3-long-blocks.patch           the same overrun
#     juce8-vst3-compatibility-null-stream.patch  a host passing no stream crashes the plug-in
#
# varnock_client_<FORMAT>: the patched wrapper's interface target. The fuzzers link the VST3 one, so
# they exercise exactly the wrapper the plug-in ships.
include_guard(GLOBAL)

# Off only to reproduce the state fault, for example to check that the state tests still catch it.
option(VARNOCK_MEND_VST3_WRAPPER "Build JUCE 7's VST3 wrapper with the state bounds checks" ON)

set(patches "${CMAKE_CURRENT_LIST_DIR}/patches")
set(VARNOCK_CLIENT_PATCHES "")
if(VARNOCK_JUCE_VERSION VERSION_LESS 8)
    set(VARNOCK_CLIENT_SOURCES "VST3/juce_VST3_Wrapper.cpp")
    if(VARNOCK_MEND_VST3_WRAPPER)
        list(APPEND VARNOCK_CLIENT_PATCHES "${patches}/juce7-vst3-state-bounds.patch")
    endif()
    list(APPEND VARNOCK_CLIENT_PATCHES
        "${patches}/juce7-vst3-compatibility-class.patch"
        "${patches}/juce7-vst3-long-blocks.patch")
else()
    set(VARNOCK_CLIENT_SOURCES "juce_audio_plugin_client_VST3.cpp")
    list(APPEND VARNOCK_CLIENT_PATCHES
        "${patches}/juce8-vst3-long-blocks.patch"
        "${patches}/juce8-vst3-compatibility-null-stream.patch")
endif()

# Copies the folder SOURCE to DESTINATION in the build tree and applies PATCHES there (patch -p1),
# again only when the source folder or a patch changes. LF_FILES, relative to the folder, are given LF
# line ends before patching.
function(varnock_patched_copy)
    cmake_parse_arguments(ARG "" "SOURCE;DESTINATION" "PATCHES;LF_FILES" ${ARGN})
    set(stamp "${ARG_DESTINATION}.patched")
    set(patch_hash "")
    foreach(patch IN LISTS ARG_PATCHES)
        file(SHA256 "${patch}" hash)
        string(APPEND patch_hash "${hash};")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_PATCHES})

    set(applied "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
    endif()
    if(applied STREQUAL "${ARG_SOURCE}:${patch_hash}")
        return()
    endif()

    find_program(VARNOCK_PATCH_TOOL patch REQUIRED)
    file(REMOVE_RECURSE "${ARG_DESTINATION}")
    file(COPY "${ARG_SOURCE}/" DESTINATION "${ARG_DESTINATION}")

    foreach(source IN LISTS ARG_LF_FILES)
        file(READ "${ARG_DESTINATION}/${source}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${ARG_DESTINATION}/${source}" "${text}")
    endforeach()

    foreach(patch IN LISTS ARG_PATCHES)
        execute_process(
            COMMAND "${VARNOCK_PATCH_TOOL}" -p1 --batch --forward --input "${patch}"
            WORKING_DIRECTORY "${ARG_DESTINATION}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Could not apply ${patch} to ${ARG_SOURCE}:\n${output}")
        endif()
    endforeach()
    file(WRITE "${stamp}" "${ARG_SOURCE}:${patch_hash}")
endfunction()

# Copies juce_audio_plugin_client into the build tree and applies the patches, once per set of patches.
function(_varnock_patch_client_module out_module)
    get_target_property(module_root juce::juce_audio_plugin_client_VST3 INTERFACE_JUCE_MODULE_PATH)
    if(NOT module_root)
        get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    endif()
    set(module "${CMAKE_BINARY_DIR}/juce-mended/juce_audio_plugin_client")
    # JUCE ships the wrappers with CRLF line ends; the patches are kept readable with LF.
    varnock_patched_copy(SOURCE "${module_root}/juce_audio_plugin_client" DESTINATION "${module}"
                         PATCHES ${VARNOCK_CLIENT_PATCHES} LF_FILES ${VARNOCK_CLIENT_SOURCES})
    set(${out_module} "${module}" PARENT_SCOPE)
endfunction()

# varnock_client_<FORMAT>: JUCE's wrapper target with its sources taken from the copy; everything
# else it carries is copied.
function(_varnock_add_client format)
    add_library(varnock_client_${format} INTERFACE)

    _varnock_patch_client_module(module)
    message(STATUS "Varnock: ${format} wrapper patched for JUCE ${VARNOCK_JUCE_VERSION} in ${module}")

    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client/" "${module}/")
    set_property(TARGET varnock_client_${format} PROPERTY INTERFACE_SOURCES ${sources})
    get_filename_component(modules_root "${module}" DIRECTORY)
    set_property(TARGET varnock_client_${format} PROPERTY VARNOCK_MODULES_ROOT "${modules_root}")

    foreach(property IN ITEMS INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                              INTERFACE_COMPILE_FEATURES INTERFACE_INCLUDE_DIRECTORIES
                              INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES
                              INTERFACE_LINK_OPTIONS)
        get_target_property(value juce_audio_plugin_client_${format} ${property})
        if(value)
            set_property(TARGET varnock_client_${format} PROPERTY ${property} "${value}")
        endif()
    endforeach()
endfunction()

# Links the patched wrapper of a format into a target that compiles it. The copy's folder goes first
# on the include path, so the wrapper's <juce_audio_plugin_client/...> includes find the same files
# as its relative ones.
function(varnock_link_client target format)
    if(NOT TARGET varnock_client_${format})
        _varnock_add_client(${format})
    endif()
    target_link_libraries(${target} PRIVATE varnock_client_${format})
    get_target_property(modules_root varnock_client_${format} VARNOCK_MODULES_ROOT)
    target_include_directories(${target} BEFORE PRIVATE "${modules_root}")
endfunction()

# Makes a plug-in's wrapper target (from juce_add_plugin, for example Varnock_VST3) compile the
# patched wrapper in place of juce::juce_audio_plugin_client_<FORMAT>.
function(varnock_use_mended_client wrapper_target format)
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libraries ${wrapper_target} ${property})
        if(libraries)
            list(FILTER libraries EXCLUDE REGEX "juce::juce_audio_plugin_client_${format}$")
            set_property(TARGET ${wrapper_target} PROPERTY ${property} "${libraries}")
        endif()
    endforeach()
    varnock_link_client(${wrapper_target} ${format})
endfunction()
