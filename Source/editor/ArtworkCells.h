// Where each picture sits inside the embedded strips: two-state keys hold the unlit cell above the
// lit one, the digit strip holds 0 to 9 and then the minus sign.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{

// An invalid image has width and height 0, so the rectangle comes out empty.
inline juce::Rectangle<int> twoStateSource(const juce::Image& strip, bool on)
{
    const int cellHeight = strip.getHeight() / 2;
    return {0, on ? cellHeight : 0, strip.getWidth(), cellHeight};
}

// Anything that is neither a digit nor a minus shows as 0.
inline int digitCell(juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return (int)(c - '0');
    return c == '-' ? 10 : 0;
}

inline juce::Rectangle<int> digitSource(const juce::Image& strip, juce::juce_wchar c)
{
    const int cellHeight = strip.getHeight() / 11;
    return {0, digitCell(c) * cellHeight, strip.getWidth(), cellHeight};
}

} // namespace artwork
