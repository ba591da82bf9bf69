# varnock_lv2_host: the small LV2 host on Debian's lilv that the LV2 tests and the peer benchmark
# load plug-ins with (tests/support/Lv2Host.h), and open the plug-in's UI with (Lv2Ui.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LILV REQUIRED IMPORTED_TARGET lilv-0)

add_library(varnock_lv2_host STATIC
    "${PROJECT_SOURCE_DIR}/tests/support/Lv2Host.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/Lv2Ui.cpp")
target_include_directories(varnock_lv2_host PUBLIC "${PROJECT_SOURCE_DIR}/tests/support")
target_link_libraries(varnock_lv2_host PUBLIC PkgConfig::LILV ${CMAKE_DL_LIBS})
target_compile_features(varnock_lv2_host PUBLIC cxx_std_17)
target_compile_options(varnock_lv2_host PRIVATE ${VARNOCK_WARNING_FLAGS})
