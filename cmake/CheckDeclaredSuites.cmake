cmake_minimum_required(VERSION 3.22)
# Run as a test: fails unless every suite PROGRAM holds is among SUITES (comma-separated), the
# suites tests/CMakeLists.txt declares for it. An undeclared suite would never be run.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()

string(REPLACE "," ";" declared "${SUITES}")
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*\\." suites "${listing}")
set(undeclared)
foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    if(NOT suite IN_LIST declared)
        list(APPEND undeclared "${suite}")
    endif()
endforeach()

if(undeclared)
    message(FATAL_ERROR "suites not declared in tests/CMakeLists.txt, so never run: ${undeclared}")
endif()
