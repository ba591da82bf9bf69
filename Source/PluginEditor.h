#pragma once

#include "DialogTexts.h"
#include "LookAndFeel.h"
#include "PluginProcessor.h"
#include "UpdateCheck.h"

#include <atomic>
#include <memory>

/** The plug-in's window: a fixed panel whose look is one composite image (lamps and readouts
    included) with transparent controls on top.

    The editor never listens to the parameters. A 50 ms timer copies every parameter into its
    control without notification and posts a rebuild of the composite, so host automation reaches
    the screen and nothing done by a control is echoed back. */
class VarnockAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Slider::Listener,
                                    public juce::Timer,
                                    public juce::Button::Listener,
                                    public juce::AsyncUpdater
{
public:
    explicit VarnockAudioProcessorEditor(VarnockAudioProcessor& processorToEdit);
    ~VarnockAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;
    void handleAsyncUpdate() override;

    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    /** Renders the composite: background, logo, the eight lamps from the buttons' toggle states
        and the two readouts. */
    void drawBG();

    /** Prints one readout right-aligned on a grid of `cells` digit cells whose left edge is x:
        a whole number (truncated) or one decimal. Text longer than the field is cut. */
    void setNumberDisplay(juce::Graphics& g, int x, int y, bool wholeNumber, int cells, double value);

    /** Draws one readout character with its top-left corner at (x, y). */
    void drawNum(juce::Graphics& g, int x, int y, juce::juce_wchar character);

    /** The parameter whose name equals the control's component name (first match), or nullptr
        when there is none or it is of the other kind. Looked up afresh on every call. */
    juce::AudioParameterFloat* getParameterForSlider(juce::Slider* slider);
    juce::AudioParameterBool* getParameterForButton(juce::Button* button);

    /** Opens the update offer or the about box. */
    void showAboutDialog();

private:
    friend struct EditorProbe; // lets the tests read the composite and the readout values

    juce::Image backgroundImage;
    VarnockAudioProcessor& audioProcessor;

    std::unique_ptr<juce::Slider> sideSlider, outputSlider;
    std::unique_ptr<juce::ToggleButton> enableButton, normalButton, typeAButton, typeNButton, soloLButton,
        soloRButton, invertLButton, invertRButton;

    juce::ImageButton logoButton;
    double sideDisplayValue = 0.0, outputDisplayValue = 0.0;
    juce::ImageButton noticeButton;

    // Shared with the update check's worker, so its answer never lands in a destroyed editor.
    std::shared_ptr<UpdateCheck> updateCheck;

public:
    /** Set by the update check when a newer version exists; read by the timer and the logo. */
    std::atomic<bool>& updateAvailable;

private:
    std::unique_ptr<juce::AlertWindow> updateAlert, aboutAlert;

    // How often the about box or update offer was asked for.
    int aboutDialogRequests = 0;

    // One per control, the faders sharing one. The destructor releases the controls before
    // these, which as later members would otherwise go first.
    std::unique_ptr<CustomLookAndFeel> sliderLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_EnableBtn> enableLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_NormalBtn> normalLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_TypeABtn> typeALookAndFeel;
    std::unique_ptr<CustomLookAndFeel_TypeNBtn> typeNLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_SoloBtn> soloLLookAndFeel, soloRLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_InvertBtn> invertLLookAndFeel, invertRLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> noticeLookAndFeel;

    /** The readout values for a parameter value: SIDE 0 to 200 (the product in single precision),
        OUTPUT in decibels floored to a tenth in single precision, zero of either sign as +0. */
    static double sideReadoutFor(float sideValue);
    static double outputReadoutFor(float outputValue);

    /** Opens the about box with the given texts, replacing the one held before. */
    void openAboutBox(const dialogTexts::Texts& texts);

    /** Opens the offer to visit the site; declining it opens the about box with `aboutTexts`. */
    void openUpdateOffer(bool japanese, const dialogTexts::Texts& aboutTexts);

    void setBoolParameter(juce::AudioParameterBool* parameter, bool on);
    void gestureSetting(juce::AudioParameterBool* parameter, bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessorEditor)
};
