#pragma once

#include "LookAndFeel.h"
#include "about/AboutDialogs.h"
#include "about/UpdateCheck.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <atomic>
#include <memory>

/** The plug-in's window: a fixed panel whose look is one composite image (lamps and readouts
    included) with transparent controls on top, placed by the panel layout table (PanelLayout.h).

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

    /** Prints one readout (Readout.h). */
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

    using ButtonMember = std::unique_ptr<juce::ToggleButton> VarnockAudioProcessorEditor::*;
    using SliderMember = std::unique_ptr<juce::Slider> VarnockAudioProcessorEditor::*;

    /** Each switch's button member, and each fader's, in parameter order. */
    static const std::array<ButtonMember, 8> switchButtons;
    static const std::array<SliderMember, 2> faderSliders;

    /** The button of a switch, or the fader of a fader parameter; nullptr for the other kind. */
    juce::ToggleButton* buttonFor(varnock::Parameter parameter) const;
    juce::Slider* sliderFor(varnock::Parameter parameter) const;
    static SliderMember sliderMemberFor(varnock::Parameter parameter);
    double& displayValueFor(varnock::Parameter fader);

    void createFader(juce::AudioParameterFloat& parameter);
    void createSwitch(juce::AudioParameterBool& parameter);
    void setBoolParameter(juce::AudioParameterBool* parameter, bool on);
    void gestureSetting(juce::AudioParameterBool* parameter, bool on);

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
    // The about box and the update offer (updateAlert, aboutAlert).
    AboutDialogs dialogs;

    // One per control, the faders sharing one. Declared last: the destructor releases every
    // control before these.
    std::unique_ptr<CustomLookAndFeel> sliderLookAndFeel;
    std::array<std::unique_ptr<CustomLookAndFeel>, 8> switchLookAndFeels;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> noticeLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessorEditor)
};
