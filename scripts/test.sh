#!/usr/bin/env bash
# Runs every test: builds the test configuration and runs CTest. Pass -j N to choose the build's
# parallelism; further arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
cd "$build"
ctest --output-on-failure "$@"
