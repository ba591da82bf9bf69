# varnock_shared: the plug-in's own code with the JUCE modules it needs. The plug-in, the tests,
# the renderer and the benchmarks all link it; each compiles it with its own JUCE configuration.
add_library(varnock_shared INTERFACE)

target_sources(varnock_shared INTERFACE
    "${PROJECT_SOURCE_DIR}/Source/PluginProcessor.cpp"
    "${PROJECT_SOURCE_DIR}/Source/PluginState.cpp"
    "${PROJECT_SOURCE_DIR}/Source/SignalPath.cpp"
    "${PROJECT_SOURCE_DIR}/Source/LevelStage.cpp"
    "${PROJECT_SOURCE_DIR}/Source/UpdateCheck.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DialogTexts.cpp"
    "${PROJECT_SOURCE_DIR}/Source/SystemTypefaces.cpp"
    "${PROJECT_SOURCE_DIR}/Source/PluginEditor.cpp"
    "${PROJECT_SOURCE_DIR}/Source/ControlBinding.cpp"
    "${PROJECT_SOURCE_DIR}/Source/AboutDialog.cpp"
    "${PROJECT_SOURCE_DIR}/Source/EditorReadout.cpp"
    "${PROJECT_SOURCE_DIR}/Source/PreferredLanguages.cpp"
    "${PROJECT_SOURCE_DIR}/Source/LookAndFeel.cpp")

target_include_directories(varnock_shared INTERFACE
    "${PROJECT_SOURCE_DIR}/Source"
    "${VARNOCK_GENERATED_DIR}")

target_compile_definitions(varnock_shared INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_USE_FLAC=0 # Debian's JUCE ships without FLAC and Ogg Vorbis
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Results are compared bit for bit across builds and machines: never fuse multiply and add.
target_compile_options(varnock_shared INTERFACE -ffp-contract=off)

target_link_libraries(varnock_shared INTERFACE
    juce::pkgconfig_JUCE_CURL_LINUX_DEPS # the update check's HTTPS client
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_gui_extra
    varnock_binary_data
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# Debian's JUCE decodes images with the system's libpng and libjpeg.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(varnock_shared INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# Choosing an installed typeface that covers a language asks the system's font configuration.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(varnock_shared INTERFACE PkgConfig::FONTCONFIG)
endif()
