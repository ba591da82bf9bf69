# The Debian package, built by CPack from the install rules (component "varnock"):
#   cmake --build BUILD --target package   ->   BUILD/varnock_<version>_<arch>.deb
# Its dependencies come from dpkg-shlibdeps' scan of the binaries it holds.
set(VARNOCK_PACKAGE_NAME varnock)

# The files Debian policy asks of every package: the copyright (with the framework's licence) and a
# compressed changelog (a native package's, as the version has no Debian revision).
set(packaging "${CMAKE_BINARY_DIR}/packaging")
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${packaging}/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${packaging}/changelog" @ONLY)
add_custom_command(OUTPUT "${packaging}/changelog.gz"
    COMMAND gzip -9 -n -c changelog > changelog.gz
    DEPENDS "${packaging}/changelog"
    WORKING_DIRECTORY "${packaging}"
    VERBATIM)
add_custom_target(varnock-package-files ALL DEPENDS "${packaging}/changelog.gz")
install(FILES "${packaging}/copyright" "${packaging}/changelog.gz"
        DESTINATION "share/doc/${VARNOCK_PACKAGE_NAME}" COMPONENT varnock)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${VARNOCK_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${VARNOCK_VERSION}")
set(CPACK_PACKAGE_VENDOR "${VARNOCK_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${VARNOCK_VENDOR} <${VARNOCK_VENDOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo channel utility audio plug-in (VST3, LV2 and CLAP)")
set(CPACK_PACKAGE_DESCRIPTION "${VARNOCK_PRODUCT_NAME} solos, swaps and inverts the sides of a stereo signal,
trades its mid part against its side part, colours it in two console modes
(filters and a gentle stereo-linked level stage) and sets the output gain.
.
This package holds the VST3, LV2 and CLAP plug-ins and varnock-render, which
renders audio files through the same processor.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNOCK_VENDOR_WEBSITE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON) # the targets it installs; the plug-ins' install rules strip their own
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};varnock;/")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DropLdconfigScripts.cmake")
include(CPack)
