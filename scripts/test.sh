#!/usr/bin/env bash
# Runs every test: the release build's unit suites, the built bundle through VST3 hosting and in
# Ardour, the renderer, the artwork and the editor in a real window. Arguments go to ctest (for
# example -R State). Any failure fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Test builds ask a server the tests run on this machine, never the maker's site.
test_site="http://127.0.0.1:47321"

echo "== release build"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_UPDATE_SITE="$test_site"
cmake --build "$root/build/test"
"$root/scripts/with-display.sh" ctest --test-dir "$root/build/test" --output-on-failure "$@"
