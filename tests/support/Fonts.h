// Fonts by family and height, written the way the framework version built against wants: JUCE 8
// deprecates the constructors JUCE 7 has, and JUCE 7 lacks the FontOptions JUCE 8 asks for.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testing_support
{
inline juce::Font makeFont(const juce::String& family, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(family, height, juce::Font::plain));
#else
    return juce::Font(family, height, juce::Font::plain);
#endif
}

/** The default sans-serif font at a height. */
inline juce::Font makeDefaultFont(float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(height));
#else
    return juce::Font(height);
#endif
}
} // namespace testing_support
