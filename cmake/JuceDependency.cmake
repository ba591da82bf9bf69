# Brings in JUCE: Debian's juce-modules-source by default, or a JUCE source tree of the user's
# (for example a JUCE 8 checkout) named with -DVARNOCK_JUCE_DIR=/path/to/JUCE.
# Leaves the framework's version in VARNOCK_JUCE_VERSION.
set(VARNOCK_JUCE_DIR "" CACHE PATH "JUCE source tree to build against instead of the installed JUCE package")

if(VARNOCK_JUCE_DIR)
    file(STRINGS "${VARNOCK_JUCE_DIR}/CMakeLists.txt" juce_project_line REGEX "project\\(JUCE VERSION")
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" VARNOCK_JUCE_VERSION "${juce_project_line}")
    add_subdirectory("${VARNOCK_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
else()
    # Debian's JUCEConfig.cmake defines its targets without guards, so it may be found only once.
    find_package(JUCE CONFIG REQUIRED)
    set(VARNOCK_JUCE_VERSION "${JUCE_VERSION}")
endif()

message(STATUS "Varnock: building against JUCE ${VARNOCK_JUCE_VERSION}")
