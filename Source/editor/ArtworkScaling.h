// The artwork at scales between its embedded densities: resampled from the finest artwork by
// averaging the source over each result pixel's footprint (a box filter), which is what a
// rasteriser's coverage does when it draws the design at that size.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Fills `area` of `destination` with `source` resampled to the destination's size: each pixel the
    average of the source over the area it covers, channel by channel (premultiplied colour). Both
    images have the same format. Pixels outside `area` are left alone, and a pixel inside comes out
    the same whichever area it is computed in. */
void resampleInto(const juce::Image& source, juce::Image& destination, juce::Rectangle<int> area);

/** One picture at `scale` device pixels per panel pixel: the embedded artwork where a density
    matches the scale, otherwise the finest resampled to the picture's panel size times the scale,
    kept in the framework's image cache like the embedded pictures. */
juce::Image atScale(juce::Image (*picture)(int density), float scale);
} // namespace artwork
