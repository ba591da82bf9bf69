# The panel artwork: the generator that draws it and the embedded copies of the committed PNGs.
#
# The PNGs under Resources/images are the product's artwork; Resources/generator redraws them
# byte for byte (scripts/redraw-artwork.sh), so nobody edits them by hand.

set(VARNOCK_ARTWORK_DIR "${PROJECT_SOURCE_DIR}/Resources/images")
set(VARNOCK_ARTWORK_NAMES temp1 temp4 temp5 temp6 temp7 temp8 temp9 temp10 temp11 temp12 temp13)
set(VARNOCK_ARTWORK_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "Folder holding the DejaVu typefaces the artwork generator draws its lettering with")

# The generator is only needed to change the artwork or to check that it still reproduces.
juce_add_console_app(varnock_artwork_generator PRODUCT_NAME "varnock_artwork_generator")
if(NOT VARNOCK_BUILD_TESTS)
    set_target_properties(varnock_artwork_generator PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

target_sources(varnock_artwork_generator PRIVATE
    "${PROJECT_SOURCE_DIR}/Resources/generator/ArtworkGenerator.cpp"
    "${PROJECT_SOURCE_DIR}/Resources/generator/Main.cpp")

target_include_directories(varnock_artwork_generator PRIVATE "${PROJECT_SOURCE_DIR}/Resources/generator")

target_compile_definitions(varnock_artwork_generator PRIVATE
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    VARNOCK_ARTWORK_FONT_DIR="${VARNOCK_ARTWORK_FONT_DIR}")

# The pixels must not depend on how the compiler chose to round: no fused multiply-add.
target_compile_options(varnock_artwork_generator PRIVATE -ffp-contract=off)

target_link_libraries(varnock_artwork_generator PRIVATE
    juce::juce_graphics
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# The blocks are named after the images without the ".png" the binary-data tool would otherwise
# append to each name (temp1, not temp1_png), so copy them under those names first.
set(varnock_artwork_blocks)
foreach(name IN LISTS VARNOCK_ARTWORK_NAMES)
    set(block "${CMAKE_BINARY_DIR}/artwork-blocks/${name}")
    configure_file("${VARNOCK_ARTWORK_DIR}/${name}.png" "${block}" COPYONLY)
    list(APPEND varnock_artwork_blocks "${block}")
endforeach()

juce_add_binary_data(varnock_binary_data
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES ${varnock_artwork_blocks})

set_target_properties(varnock_binary_data PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Writes the overview of all eleven images for a reviewer: build/artwork-contact-sheet.png.
add_custom_target(varnock_artwork_contact_sheet
    COMMAND varnock_artwork_generator --contact-sheet "${CMAKE_BINARY_DIR}/artwork-contact-sheet.png"
            --preview "${CMAKE_BINARY_DIR}/artwork-panel-preview.png"
    COMMENT "Drawing the artwork contact sheet"
    VERBATIM)

# The PNG bytes depend on the toolchain: the committed ones come from the release build's GCC.
if(VARNOCK_BUILD_TESTS AND NOT VARNOCK_SANITIZE)
    string(REPLACE ";" "," varnock_artwork_names_commas "${VARNOCK_ARTWORK_NAMES}")
    # Redraws the artwork into the build folder and compares it with the committed PNGs byte for
    # byte; also leaves the contact sheet beside it.
    add_test(NAME ArtworkGenerator.ReproducesCommittedImages
        COMMAND "${CMAKE_COMMAND}"
                "-DGENERATOR=$<TARGET_FILE:varnock_artwork_generator>"
                "-DREFERENCE_DIR=${VARNOCK_ARTWORK_DIR}"
                "-DOUTPUT_DIR=${CMAKE_BINARY_DIR}/artwork-check"
                "-DCONTACT_SHEET=${CMAKE_BINARY_DIR}/artwork-contact-sheet.png"
                "-DNAMES=${varnock_artwork_names_commas}"
                -P "${PROJECT_SOURCE_DIR}/cmake/ArtworkCheck.cmake")
endif()
