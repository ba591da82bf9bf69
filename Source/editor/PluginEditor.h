#pragma once

#include "LookAndFeel.h"
#include "about/AboutDialogs.h"
#include "about/UpdateCheck.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/** The plug-in's window: a fixed panel whose look is one composite image (lamps and readouts
    included) with transparent controls on top, placed by the panel layout table (PanelLayout.h).

    The editor never listens to the parameters. A 50 ms timer copies every parameter into its
    control without notification and posts a rebuild of the composite, so host automation reaches
    the screen and nothing done by a control is echoed back.

    The panel is 960 x 512 in its own coordinates and drawn at the host's scale (setScaleFactor)
    times the user's zoom (a menu on the panel's background, remembered in ZoomSetting.h). The
    composite is built in device pixels from the artwork of the nearest density at or above that
    scale, so what the screen shows is drawn at its own resolution, not enlarged. */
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

    /** The host's scale for the editor, clamped to 1 ... 4 (a value that is not finite counts as
        1); the editor is drawn at it times the user's zoom. */
    void setScaleFactor(float newScale) override;

    /** A right-click on the panel's background, not on a control, opens the zoom menu. */
    void mouseDown(const juce::MouseEvent& event) override;

    void timerCallback() override;
    void handleAsyncUpdate() override;

    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    /** Renders the composite: background, logo, the eight lamps from the buttons' toggle states
        and the two readouts, at the scale the editor is shown at. What already shows what it would
        draw is left as it is. */
    void drawBG();

    /** Prints one readout (Readout.h), from the artwork of the given density. */
    void setNumberDisplay(juce::Graphics& g, int x, int y, bool wholeNumber, int cells, double value,
                          int density = 1);

    /** Draws one readout character with its top-left corner at (x, y). */
    void drawNum(juce::Graphics& g, int x, int y, juce::juce_wchar character, int density = 1);

    /** The zoom menu: every choice, the current one ticked, each item's ID its percentage. */
    juce::PopupMenu createZoomMenu() const;

    /** The user's zoom in percent (one of varnock::zoom::choices). */
    int getZoomPercent() const noexcept { return zoomPercent; }

    /** What choosing a zoom in the menu does: the panel is drawn at the new size, and the zoom is
        remembered for every editor opened from now on. */
    void chooseZoom(int percent);

    /** Device pixels per panel pixel: the host's scale, the zoom and the display's own scale. */
    float getDisplayScale() const;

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

    /** The panel, or what of it lies in `area` (panel pixels), drawn into a context whose pixels
        are the artwork's of the given density. */
    void composePanel(juce::Graphics& g, int density, juce::Rectangle<int> area);
    /** The host's scale times the zoom: the editor's transform, and the dialogs' scale. */
    float editorScale() const;
    void applyScale();
    void showZoomMenu(juce::Point<int> screenPosition);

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

    float hostScale = 1.0f;
    int zoomPercent = 100;

    /** What a composite shows. */
    struct CompositeInputs
    {
        std::array<bool, 8> lamps{}; // in the order of the layout table's switches
        double sideValue = 0.0, outputValue = 0.0;
        float scale = 1.0f;

        double readout(varnock::Parameter fader) const
        {
            return fader == varnock::Parameter::side ? sideValue : outputValue;
        }
        bool operator==(const CompositeInputs& other) const
        {
            return lamps == other.lamps && sideValue == other.sideValue && outputValue == other.outputValue &&
                   scale == other.scale;
        }
    };
    CompositeInputs currentInputs() const;
    /** Whether the last paint showed a composite of what the controls and readouts now hold. */
    bool screenIsCurrent() const;
    // What the composite shows, and what the composite last painted showed.
    std::optional<CompositeInputs> drawnInputs, paintedInputs;

    // At scales other than 1 the panel is composed from the finest artwork in its own pixels, then
    // resampled into the composite where the scale is not the artwork's density.
    juce::Image finestComposite;

    // One per control, the faders sharing one. Declared last: the destructor releases every
    // control before these.
    std::unique_ptr<CustomLookAndFeel> sliderLookAndFeel;
    std::array<std::unique_ptr<CustomLookAndFeel>, 8> switchLookAndFeels;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> noticeLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessorEditor)
};
