#!/usr/bin/env bash
# Runs every test: builds the test configuration and runs CTest. Arguments go to ctest
# (for example -j2 or -R State).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
cd "$build"
ctest --output-on-failure "$@"
