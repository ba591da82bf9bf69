// The embedded pictures, fetched through the framework's image cache at each use: the cache keeps
// each one decoded, so nobody holds an image between uses.
#pragma once

#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
inline juce::Image fetch(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

inline juce::Image background()
{
    return fetch(BinaryData::temp1, BinaryData::temp1Size);
}
inline juce::Image decimalPoint()
{
    return fetch(BinaryData::temp4, BinaryData::temp4Size);
}
inline juce::Image enableKey()
{
    return fetch(BinaryData::temp5, BinaryData::temp5Size);
}
inline juce::Image invertPad()
{
    return fetch(BinaryData::temp6, BinaryData::temp6Size);
}
inline juce::Image logo()
{
    return fetch(BinaryData::temp7, BinaryData::temp7Size);
}
inline juce::Image normalKey()
{
    return fetch(BinaryData::temp8, BinaryData::temp8Size);
}
inline juce::Image digitStrip()
{
    return fetch(BinaryData::temp9, BinaryData::temp9Size);
}
inline juce::Image faderCap()
{
    return fetch(BinaryData::temp10, BinaryData::temp10Size);
}
inline juce::Image soloPad()
{
    return fetch(BinaryData::temp11, BinaryData::temp11Size);
}
inline juce::Image typeAKey()
{
    return fetch(BinaryData::temp12, BinaryData::temp12Size);
}
inline juce::Image typeNKey()
{
    return fetch(BinaryData::temp13, BinaryData::temp13Size);
}
} // namespace artwork
