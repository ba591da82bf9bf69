// The embedded pictures, fetched through the framework's image cache at each use: the cache keeps
// each one decoded, so nobody holds an image between uses. Each picture is embedded twice: drawn at
// the panel's size (density 1) and at twice that size (density 2), the same design with the same
// cells in the same order.
#pragma once

#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** The finest artwork embedded: image pixels per panel pixel. */
inline constexpr int finestDensity = 2;

/** The density to draw from at a scale (device pixels per panel pixel): the nearest at or above
    the scale, or the finest there is. */
inline int densityFor(float scale)
{
    return scale <= 1.0f ? 1 : finestDensity;
}

inline juce::Image fetch(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

#define VARNOCK_ARTWORK_PICTURE(function, block)                                                             \
    inline juce::Image function(int density = 1)                                                             \
    {                                                                                                        \
        return density == 1 ? fetch(BinaryData::block, BinaryData::block##Size)                              \
                            : fetch(BinaryData::block##_2x, BinaryData::block##_2xSize);                     \
    }

VARNOCK_ARTWORK_PICTURE(background, temp1)
VARNOCK_ARTWORK_PICTURE(decimalPoint, temp4)
VARNOCK_ARTWORK_PICTURE(enableKey, temp5)
VARNOCK_ARTWORK_PICTURE(invertPad, temp6)
VARNOCK_ARTWORK_PICTURE(logo, temp7)
VARNOCK_ARTWORK_PICTURE(normalKey, temp8)
VARNOCK_ARTWORK_PICTURE(digitStrip, temp9)
VARNOCK_ARTWORK_PICTURE(faderCap, temp10)
VARNOCK_ARTWORK_PICTURE(soloPad, temp11)
VARNOCK_ARTWORK_PICTURE(typeAKey, temp12)
VARNOCK_ARTWORK_PICTURE(typeNKey, temp13)

#undef VARNOCK_ARTWORK_PICTURE
} // namespace artwork
