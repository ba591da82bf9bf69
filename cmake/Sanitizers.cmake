# VARNOCK_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# VARNOCK_SANITIZE=thread with ThreadSanitizer (clang). Every report stops the program.
set(VARNOCK_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE VARNOCK_SANITIZE PROPERTY STRINGS "" address thread)

if(VARNOCK_SANITIZE STREQUAL "address")
    set(varnock_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(VARNOCK_SANITIZE STREQUAL "thread")
    set(varnock_sanitizer_flags -fsanitize=thread)
elseif(VARNOCK_SANITIZE)
    message(FATAL_ERROR "VARNOCK_SANITIZE must be empty, address or thread, not ${VARNOCK_SANITIZE}")
endif()

# The state fuzzers need coverage feedback from the code they reach (the shell, the framework, the
# VST3 wrapper), which is compiled once for the whole build: instrument all of it.
if(VARNOCK_BUILD_FUZZERS)
    list(APPEND varnock_sanitizer_flags -fsanitize=fuzzer-no-link)
endif()

if(varnock_sanitizer_flags)
    add_compile_options(${varnock_sanitizer_flags} -fno-omit-frame-pointer)
    add_link_options(${varnock_sanitizer_flags})
    # JUCE's leak detector and debug assertions stay as in release; the sanitizers do the checking.
    message(STATUS "Varnock: ${VARNOCK_SANITIZE} sanitizer build")
endif()
