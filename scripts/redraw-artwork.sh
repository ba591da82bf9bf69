#!/usr/bin/env bash
# Rebuilds the artwork generator and redraws the committed panel images in Resources/images, then
# writes a contact sheet and a preview of the composed panel into the build folder for review.
# Usage: scripts/redraw-artwork.sh [BUILD_DIR]   (default: build/artwork)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/artwork}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVARNOCK_BUILD_TESTS=OFF -DVARNOCK_BUILD_TOOLS=OFF
fi
cmake --build "$build" --target varnock_artwork_generator -j2

"$build/varnock_artwork_generator" "$root/Resources/images" \
    --contact-sheet "$build/artwork-contact-sheet.png" \
    --preview "$build/artwork-panel-preview.png"

echo "redrew $root/Resources/images; review $build/artwork-contact-sheet.png and $build/artwork-panel-preview.png"
