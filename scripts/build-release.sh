#!/usr/bin/env bash
# The release build users get: GCC, link-time optimisation, no tests, in build/release.
# Usage: scripts/build-release.sh TARGET...   (setup.sh builds the bundles and the renderer; test.sh
# also builds the audio hash table's renderer, to compare this build's audio with the others', and
# the Debian package, target "package")
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_LTO=ON -DVARNOCK_BUILD_TESTS=OFF \
    -DVARNOCK_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target "$@"
