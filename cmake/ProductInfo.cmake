# The product's identity, kept once here: the plug-in build settings and the code both read it.
set(VARNOCK_PRODUCT_NAME "Varnock")
set(VARNOCK_VENDOR "BRELT-AUDIO")
set(VARNOCK_MANUFACTURER_CODE "Manu")
set(VARNOCK_PLUGIN_CODE "Qvrt")
set(VARNOCK_VERSION "${PROJECT_VERSION}")
set(VARNOCK_UPDATE_SITE "https://update.varnock.example" CACHE STRING
    "Scheme and host of the maker's web site (update query and home page)")
set(VARNOCK_VENDOR_WEBSITE "${VARNOCK_UPDATE_SITE}/")
set(VARNOCK_VENDOR_EMAIL "support@varnock.example")
# The LV2 plug-in's URI, under the maker's reserved example domain. Fixed whatever the update site
# of a build: hosts find saved sessions' plug-ins by it.
set(VARNOCK_LV2_URI "https://varnock.example/plugins/varnock")
set(VARNOCK_LV2_UI_URI "${VARNOCK_LV2_URI}#ui")
# The CLAP plug-in's ID, the maker's domain reversed; fixed for the same reason.
set(VARNOCK_CLAP_ID "example.varnock.varnock")

set(VARNOCK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ProductInfo.h.in" "${VARNOCK_GENERATED_DIR}/ProductInfo.h" @ONLY)

# The same facts for the scripts that check a build (scripts/test.sh sources it).
file(WRITE "${CMAKE_BINARY_DIR}/product.env"
    "VARNOCK_VERSION='${VARNOCK_VERSION}'\nVARNOCK_LV2_URI='${VARNOCK_LV2_URI}'\nVARNOCK_CLAP_ID='${VARNOCK_CLAP_ID}'\n")
