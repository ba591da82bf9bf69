// How large the panel is drawn: the host's scale (the display's, passed to the editor through the
// framework's setScaleFactor) times the user's zoom.
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace varnock::displayScale
{
/** The host scales the panel is drawn at; anything else a host sends is brought within them. */
inline constexpr float smallestHostScale = 1.0f;
inline constexpr float largestHostScale = 4.0f;

/** A scale a host sent, kept within what the panel supports: a value that is not finite counts as
    1, anything else is clamped to 1 ... 4. */
inline float sanitisedHostScale(float requested)
{
    if (!std::isfinite(requested))
        return smallestHostScale;
    return juce::jlimit(smallestHostScale, largestHostScale, requested);
}

/** A scale within a thousandth of a whole number is that number, so that float noise in a host's
    value does not turn a 1:1 drawing of the artwork into a resampled one. */
inline float snapped(float scale)
{
    const float whole = std::round(scale);
    return std::abs(scale - whole) < 1.0e-3f ? whole : scale;
}
} // namespace varnock::displayScale
