// The two seven-segment readouts under the faders: the numbers they show for the faders' values,
// and how a number is printed from the digit strip.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace varnock::readout
{
/** SIDE: 0 to 200 (100 at the neutral middle), the product taken in single precision. */
double sideValue(float faderValue) noexcept;

/** OUTPUT: the gain in decibels, floored to a tenth in single precision, so a gain a hair below a
    tenth shows the tenth below it; a zero of either sign is +0, which prints without a minus. */
double outputValue(float faderValue) noexcept;

/** Prints `value` right-aligned on a grid of `cells` digit cells whose left edge is `x`: a whole
    number (truncated) or one decimal. A decimal point takes only its own width, so a text holding
    one ends short of the field's right edge; a text longer than the field is cut. Drawn from the
    artwork of the given density, in its pixels (x and y included). */
void print(juce::Graphics& g, int x, int y, bool wholeNumber, int cells, double value, int density = 1);

/** Draws one readout character with its top-left corner at (x, y): a digit or the minus sign from
    the strip, the point from its own image, anything else as the digit 0. */
void drawCharacter(juce::Graphics& g, int x, int y, juce::juce_wchar character, int density = 1);
} // namespace varnock::readout
