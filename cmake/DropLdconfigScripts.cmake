# CPack post-build step. CPack gives a package maintainer scripts that run ldconfig whenever it
# holds a shared object in a folder right under /usr/lib, which /usr/lib/clap/Varnock.clap is. A
# plug-in is no library the dynamic linker looks up, so the scripts serve nothing (and lintian
# warns of them): each package is rebuilt without scripts that do no more than that.
find_program(DPKG_DEB dpkg-deb REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/ldconfig-free")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

    set(dropped FALSE)
    foreach(script IN ITEMS postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(EXISTS "${path}")
            file(READ "${path}" text)
            # What CPack writes: a shell line, "set -e", and one guarded ldconfig call.
            string(REGEX REPLACE "#![^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]" ""
                   rest "${text}")
            if(rest STREQUAL "")
                file(REMOVE "${path}")
                set(dropped TRUE)
            endif()
        endif()
    endforeach()

    if(dropped)
        execute_process(COMMAND "${DPKG_DEB}" --root-owner-group --build "${tree}" "${package}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE "${tree}")
endforeach()
