# The VST3 plug-in. Its identity comes from ProductInfo.cmake.
juce_add_plugin(Varnock
    PRODUCT_NAME "${VARNOCK_PRODUCT_NAME}"
    COMPANY_NAME "${VARNOCK_VENDOR}"
    COMPANY_WEBSITE "${VARNOCK_VENDOR_WEBSITE}"
    COMPANY_EMAIL "${VARNOCK_VENDOR_EMAIL}"
    PLUGIN_MANUFACTURER_CODE "${VARNOCK_MANUFACTURER_CODE}"
    PLUGIN_CODE "${VARNOCK_PLUGIN_CODE}"
    VERSION "${VARNOCK_VERSION}"
    FORMATS VST3
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(Varnock PUBLIC
    JUCE_VST3_CAN_REPLACE_VST2=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

target_link_libraries(Varnock PRIVATE varnock_shared)

# The VST3 wrapper's VST2-compatible state container needs a header Debian's JUCE lacks.
target_include_directories(Varnock_VST3 PRIVATE "${CMAKE_CURRENT_LIST_DIR}/vst2compat")

# The framework's wrapper mishandles some host input: build a mended copy of it (PatchVst3Wrapper.cmake).
include(PatchVst3Wrapper)
varnock_use_mended_vst3_wrapper(Varnock_VST3)

if(VARNOCK_LTO)
    target_link_libraries(Varnock PRIVATE juce::juce_recommended_lto_flags)
endif()

# GCC binds inline and template statics as unique symbols, and the loader never unloads a module
# that defines one: hosts could not unload the bundle.
foreach(target Varnock Varnock_VST3)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endforeach()

# Where the built bundle lands, for the tests and the install script.
set(VARNOCK_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Varnock_artefacts/$<CONFIG>/VST3/Varnock.vst3")

# A sanitizer runtime lives in the executable that loads the bundle (the test host), so an
# instrumented bundle leaves its symbols to the loader.
if(VARNOCK_SANITIZE)
    target_link_options(Varnock_VST3 PRIVATE -Wl,-z,undefs)
endif()
