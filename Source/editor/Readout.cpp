#include "Readout.h"

#include "Artwork.h"
#include "ArtworkCells.h"
#include "dsp/Numerics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace varnock::readout
{
double sideValue(float faderValue) noexcept
{
    return static_cast<double>(faderValue * 200.0f);
}

double outputValue(float faderValue) noexcept
{
    const float tenths = std::floor(dsp::outputDecibels(faderValue) * 10.0f) / 10.0f;
    return std::isnormal(tenths) ? static_cast<double>(tenths) : 0.0;
}

void print(juce::Graphics& g, int x, int y, bool wholeNumber, int cells, double value, int density)
{
    char text[64] = {};
    if (wholeNumber)
    {
        const double whole = std::trunc(value);
        const bool fits = whole >= static_cast<double>(std::numeric_limits<int>::min()) &&
                          whole <= static_cast<double>(std::numeric_limits<int>::max());
        std::snprintf(text, sizeof(text), "%d", fits ? static_cast<int>(whole) : 0);
    }
    else
    {
        std::snprintf(text, sizeof(text), "%.1f", value);
    }

    const int length = juce::jmin(static_cast<int>(std::strlen(text)), juce::jmax(cells, 0));
    if (length == 0)
        return;

    const int digitWidth = artwork::digitStrip(density).getWidth();
    const int pointWidth = artwork::decimalPoint(density).getWidth();

    int characterX = x + (cells - length) * digitWidth;
    for (int i = 0; i < length; ++i)
    {
        if (i > 0)
            characterX += text[i - 1] == '.' ? pointWidth : digitWidth;
        drawCharacter(g, characterX, y, static_cast<juce::juce_wchar>(text[i]), density);
    }
}

void drawCharacter(juce::Graphics& g, int x, int y, juce::juce_wchar character, int density)
{
    if (character == '.')
    {
        g.drawImageAt(artwork::decimalPoint(density), x, y);
        return;
    }

    const auto strip = artwork::digitStrip(density);
    const auto source = artwork::digitSource(strip, character);
    g.drawImage(strip, x, y, source.getWidth(), source.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}
} // namespace varnock::readout
