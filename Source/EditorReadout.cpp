// The periodic refresh and the two seven-segment readouts. Polling keeps the editor off the
// parameters' listener lists: host automation, restored state and the effects of the button rules
// all reach the screen through the tick, and nothing it sets is sent back to the host.
#include "PluginEditor.h"

#include "Artwork.h"
#include "ArtworkCells.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{

bool isOn(const juce::AudioProcessorParameter* parameter)
{
    // A value that is not a number fails the comparison and counts as off.
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

void follow(juce::Button* button, const juce::AudioProcessorParameter* parameter)
{
    if (button != nullptr)
        button->setToggleState(isOn(parameter), juce::dontSendNotification);
}

void follow(juce::Slider* slider, const juce::AudioParameterFloat* parameter)
{
    if (slider != nullptr && parameter != nullptr)
        slider->setValue(parameter->get(), juce::dontSendNotification);
}

} // namespace

double VarnockAudioProcessorEditor::sideReadoutFor(float sideValue)
{
    return (double)(sideValue * 200.0f);
}

double VarnockAudioProcessorEditor::outputReadoutFor(float outputValue)
{
    // Floored, not rounded: a gain a hair below a tenth shows the tenth below it.
    const float x = std::floor((outputValue * 12.0f - 6.0f) * 10.0f) / 10.0f;
    // Also keeps a negative zero from printing with a minus sign.
    return std::isnormal(x) ? (double)x : 0.0;
}

void VarnockAudioProcessorEditor::timerCallback()
{
    auto& p = audioProcessor;

    follow(enableButton.get(), p.enableParam);
    follow(normalButton.get(), p.normalParam);
    follow(typeAButton.get(), p.typeAParam);
    follow(typeNButton.get(), p.typeNParam);
    follow(soloLButton.get(), p.soloLParam);
    follow(soloRButton.get(), p.soloRParam);
    follow(invertLButton.get(), p.invertLParam);
    follow(invertRButton.get(), p.invertRParam);

    follow(sideSlider.get(), p.sideParam);
    if (p.sideParam != nullptr)
        sideDisplayValue = sideReadoutFor(p.sideParam->get());

    follow(outputSlider.get(), p.outputParam);
    if (p.outputParam != nullptr)
        outputDisplayValue = outputReadoutFor(p.outputParam->get());

    if (!isShowing())
        return;

    noticeButton.setVisible(updateAvailable.load());

    // A busy message thread gets at most one rebuild queued.
    if (isUpdatePending())
        return;

    triggerAsyncUpdate();
    repaint();
}

void VarnockAudioProcessorEditor::handleAsyncUpdate()
{
    drawBG();
}

void VarnockAudioProcessorEditor::setNumberDisplay(juce::Graphics& g, int x, int y, bool wholeNumber,
                                                   int cells, double value)
{
    char text[64] = {};
    if (wholeNumber)
    {
        const double whole = std::trunc(value);
        const bool fits = whole >= (double)std::numeric_limits<int>::min() &&
                          whole <= (double)std::numeric_limits<int>::max();
        std::snprintf(text, sizeof(text), "%d", fits ? (int)whole : 0);
    }
    else
    {
        std::snprintf(text, sizeof(text), "%.1f", value);
    }

    const int length = juce::jmin((int)std::strlen(text), juce::jmax(cells, 0));
    if (length == 0)
        return;

    const int digitWidth = artwork::digitStrip().getWidth();
    const int pointWidth = artwork::decimalPoint().getWidth();

    // Right-aligned on the cell grid; a decimal point takes only its own width, so a text holding
    // one ends short of the field's right edge.
    int characterX = x + (cells - length) * digitWidth;
    for (int i = 0; i < length; ++i)
    {
        if (i > 0)
            characterX += text[i - 1] == '.' ? pointWidth : digitWidth;
        drawNum(g, characterX, y, (juce::juce_wchar)text[i]);
    }
}

void VarnockAudioProcessorEditor::drawNum(juce::Graphics& g, int x, int y, juce::juce_wchar character)
{
    if (character == '.')
    {
        g.drawImageAt(artwork::decimalPoint(), x, y);
        return;
    }

    const auto strip = artwork::digitStrip();
    const auto source = artwork::digitSource(strip, character);
    g.drawImage(strip, x, y, source.getWidth(), source.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}
