#!/usr/bin/env bash
# Runs every test, in three builds:
#   build/test      release build: unit suites, the built bundle through VST3 hosting and in
#                   Ardour, the renderer, the artwork, the editor in a real window, the update
#                   check and dialogs against a local server
#   build/sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer: the suite again,
#                   the hardened state container, and a one-minute run of each saved-state fuzzer
#   build/tsan      clang with ThreadSanitizer: the suites that run more than one thread, among
#                   them a 20-second stress of audio, automation, editor and state together
# Arguments go to every ctest call (for example -R State). Any failure or sanitizer report fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
display="$root/scripts/with-display.sh"
# Test builds ask a server the tests run on this machine, never the maker's site.
test_site="http://127.0.0.1:47321"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# Suites where more than one thread meets the processor, the editor or the update check.
threaded_suites='^(Stress|UpdateCheck|Dialogs|EditorLifetime|EditorRefresh|ModuleUnload|Vst3Host)\.'

echo "== release build"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_UPDATE_SITE="$test_site"
cmake --build "$root/build/test"
"$display" ctest --test-dir "$root/build/test" --output-on-failure "$@"

echo "== address and undefined-behaviour sanitizers"
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVARNOCK_UPDATE_SITE="$test_site" \
    -DVARNOCK_SANITIZE=address -DVARNOCK_BUILD_FUZZERS=ON -DVARNOCK_FUZZ_SECONDS=60 \
    -DVARNOCK_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/sanitize"
# Ardour cannot load a bundle that expects the sanitizer runtime from its host.
"$display" ctest --test-dir "$root/build/sanitize" --output-on-failure -E '^ardour_end_to_end$' "$@"

echo "== thread sanitizer"
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVARNOCK_UPDATE_SITE="$test_site" \
    -DVARNOCK_SANITIZE=thread -DVARNOCK_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/tsan" --target varnock_tests
"$display" ctest --test-dir "$root/build/tsan" --output-on-failure -R "$threaded_suites" "$@"
