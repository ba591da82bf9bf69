// Draws Varnock's panel artwork. Everything is derived from one fixed seed and the DejaVu typefaces
// loaded from their files, so every run gives the same pixels and the same PNG bytes.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace varnock::artwork
{

struct NamedImage
{
    juce::String name; // the block name, also the file name without ".png"
    juce::Image image; // Image::RGB for the opaque pictures, Image::ARGB for the others
};

// The typefaces the lettering uses, read from the font files themselves rather than picked by
// the system's font matching, which differs between machines.
struct Typefaces
{
    juce::Typeface::Ptr condensedBold; // labels, key legends
    juce::Typeface::Ptr boldOblique;   // the product logo

    static Typefaces load(const juce::File& fontDirectory, juce::String& error);
};

// The eleven images in block order: temp1, temp4, temp5 ... temp13, drawn at `scale` image pixels
// per panel pixel: the same design, the same cells in the same order. Images drawn at another scale
// than 1 carry it in their names: temp1_2x ... temp13_2x.
std::vector<NamedImage> drawAllImages(const Typefaces&, float scale);

// One picture showing every image, both states of each key side by side, for reviewing.
juce::Image drawContactSheet(const std::vector<NamedImage>&, const Typefaces&);

// The panel as the editor composes it, with some keys lit, fader caps and readouts, for checking
// that the pieces line up.
juce::Image drawPanelPreview(const std::vector<NamedImage>&);

} // namespace varnock::artwork
