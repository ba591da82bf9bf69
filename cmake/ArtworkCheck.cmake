# Run as a test: redraws the artwork into OUTPUT_DIR and fails unless every image equals the
# committed one in REFERENCE_DIR: byte for byte, or, given a TOLERANCE, pixel for pixel within it.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

set(compare)
if(NOT TOLERANCE STREQUAL "")
    set(compare --compare "${REFERENCE_DIR}" "${TOLERANCE}")
endif()

execute_process(COMMAND "${GENERATOR}" "${OUTPUT_DIR}" --contact-sheet "${CONTACT_SHEET}" ${compare}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the artwork generator failed, or its pixels differ: ${result}")
endif()

if(NOT TOLERANCE STREQUAL "")
    message(STATUS "all images reproduced within ${TOLERANCE} per channel")
    return()
endif()

string(REPLACE "," ";" NAMES "${NAMES}")
set(mismatches)
foreach(name IN LISTS NAMES)
    file(SHA256 "${REFERENCE_DIR}/${name}.png" expected)
    if(EXISTS "${OUTPUT_DIR}/${name}.png")
        file(SHA256 "${OUTPUT_DIR}/${name}.png" actual)
    else()
        set(actual "missing")
    endif()
    if(NOT actual STREQUAL expected)
        list(APPEND mismatches "${name}.png")
    endif()
endforeach()

if(mismatches)
    message(FATAL_ERROR "redrawn artwork differs from the committed images: ${mismatches}")
endif()
message(STATUS "all ${NAMES} reproduced byte for byte")
