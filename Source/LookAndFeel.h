// The skin of the editor's controls. The lamps of the toggle buttons are painted into the editor's
// composite, so their look-and-feels draw nothing; the faders draw only their cap over the slot the
// background already shows; the notice button draws a small vector mark.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CustomLookAndFeel : public juce::LookAndFeel_V3
{
public:
    ~CustomLookAndFeel() override = default;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                          juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                               juce::Slider&) override;
};

// The toggle buttons' lamps live in the editor's composite, so these leave a transparent click
// area: drawTickBox draws nothing. One class per kind of key, behaving alike.
class CustomLookAndFeel_EnableBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_EnableBtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

class CustomLookAndFeel_NormalBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_NormalBtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

class CustomLookAndFeel_TypeABtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_TypeABtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

class CustomLookAndFeel_TypeNBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_TypeNBtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

class CustomLookAndFeel_SoloBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_SoloBtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

class CustomLookAndFeel_InvertBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_InvertBtn() override = default;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

// The update notice: a red disc with a white exclamation mark, whatever the button holds.
class CustomLookAndFeel_NoticationBtn : public CustomLookAndFeel
{
public:
    ~CustomLookAndFeel_NoticationBtn() override = default;

    void drawImageButton(juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                         const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
};

// The colours of the fader look-and-feel: slider fill, thumb, text box outline and track, and the
// text-button colours, the last two read back from the two set before them.
void setupSquareLookAndFeelColours(juce::LookAndFeel&);
