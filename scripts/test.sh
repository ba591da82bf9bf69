#!/usr/bin/env bash
# Runs every test, in two builds:
#   build/test      release build: unit suites, the built bundle through VST3 hosting and in
#                   Ardour, the renderer, the artwork, the editor in a real window, the update
#                   check and dialogs against a local server
#   build/sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer: the suite again,
#                   the hardened state container, and bounded runs of the saved-state fuzzers
# Arguments go to every ctest call (for example -R State). Any failure or sanitizer report fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
display="$root/scripts/with-display.sh"
# Test builds ask a server the tests run on this machine, never the maker's site.
test_site="http://127.0.0.1:47321"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "== release build"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_UPDATE_SITE="$test_site"
cmake --build "$root/build/test"
"$display" ctest --test-dir "$root/build/test" --output-on-failure "$@"

echo "== address and undefined-behaviour sanitizers"
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVARNOCK_UPDATE_SITE="$test_site" \
    -DVARNOCK_SANITIZE=address -DVARNOCK_BUILD_FUZZERS=ON -DVARNOCK_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/sanitize"
# Ardour cannot load a bundle that expects the sanitizer runtime from its host.
"$display" ctest --test-dir "$root/build/sanitize" --output-on-failure -E '^ardour_end_to_end$' "$@"
