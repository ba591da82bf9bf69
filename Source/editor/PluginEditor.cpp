#include "PluginEditor.h"

#include "Artwork.h"
#include "ArtworkCells.h"
#include "ArtworkScaling.h"
#include "ClickRules.h"
#include "DisplayScale.h"
#include "PanelLayout.h"
#include "QueuedXEvents.h"
#include "Readout.h"
#include "ZoomSetting.h"
#include "about/PreferredLanguages.h"
#include "about/SystemTypefaces.h"

using varnock::Parameter;
namespace panel = varnock::panel;

namespace
{
// Parameter names as the host sees them are limited to 100 characters; the controls carry the
// same names.
constexpr int parameterNameLength = 100;
constexpr int refreshIntervalMs = 50;

constexpr bool switchesAreInParameterOrder()
{
    for (size_t i = 0; i < std::size(panel::switchPlaces); ++i)
        if (static_cast<size_t>(panel::switchPlaces[i].parameter) != i)
            return false;
    return true;
}
static_assert(switchesAreInParameterOrder(), "the switches come first in the parameter table, in order");

std::unique_ptr<CustomLookAndFeel> makeSwitchLookAndFeel(panel::SwitchLook look)
{
    switch (look)
    {
        case panel::SwitchLook::enable:
            return std::make_unique<CustomLookAndFeel_EnableBtn>();
        case panel::SwitchLook::normal:
            return std::make_unique<CustomLookAndFeel_NormalBtn>();
        case panel::SwitchLook::typeA:
            return std::make_unique<CustomLookAndFeel_TypeABtn>();
        case panel::SwitchLook::typeN:
            return std::make_unique<CustomLookAndFeel_TypeNBtn>();
        case panel::SwitchLook::solo:
            return std::make_unique<CustomLookAndFeel_SoloBtn>();
        case panel::SwitchLook::invert:
            return std::make_unique<CustomLookAndFeel_InvertBtn>();
    }
    return {};
}

juce::AudioProcessorParameter* findByName(juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(parameterNameLength) == name)
            return parameter;
    return nullptr;
}

bool isOn(const juce::AudioParameterBool* parameter)
{
    return parameter != nullptr && varnock::isOn(*parameter);
}

const juce::Rectangle<int> wholePanel(0, 0, panel::width, panel::height);

/** Where a switch's lamp is drawn, in panel pixels. */
juce::Rectangle<int> lampArea(const panel::SwitchPlace& place)
{
    const auto cell = artwork::twoStateSource(place.strip(1), false);
    return {place.x, place.y, cell.getWidth(), cell.getHeight()};
}

/** A readout's field, every character it can print included. */
juce::Rectangle<int> readoutArea(const panel::FaderPlace& place)
{
    const auto cell = artwork::digitSource(artwork::digitStrip(), '0');
    return {place.readoutX, panel::readoutY, place.cells * cell.getWidth(), cell.getHeight()};
}
} // namespace

const std::array<VarnockAudioProcessorEditor::ButtonMember, 8> VarnockAudioProcessorEditor::switchButtons{
    &VarnockAudioProcessorEditor::enableButton,  &VarnockAudioProcessorEditor::normalButton,
    &VarnockAudioProcessorEditor::typeAButton,   &VarnockAudioProcessorEditor::typeNButton,
    &VarnockAudioProcessorEditor::soloLButton,   &VarnockAudioProcessorEditor::soloRButton,
    &VarnockAudioProcessorEditor::invertLButton, &VarnockAudioProcessorEditor::invertRButton,
};

const std::array<VarnockAudioProcessorEditor::SliderMember, 2> VarnockAudioProcessorEditor::faderSliders{
    &VarnockAudioProcessorEditor::sideSlider,
    &VarnockAudioProcessorEditor::outputSlider,
};

VarnockAudioProcessorEditor::VarnockAudioProcessorEditor(VarnockAudioProcessor& processorToEdit)
    : AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit),
      updateCheck(UpdateCheck::create()), updateAvailable(updateCheck->updateAvailable)
{
    // The framework's shared default look-and-feel draws every text, the dialogs' included.
    if (const auto typeface = systemTypefaces::defaultSansSerifFor(varnock::firstPreferredLanguage());
        typeface.isNotEmpty())
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(typeface);

    sliderLookAndFeel = std::make_unique<CustomLookAndFeel>();
    setupSquareLookAndFeelColours(*sliderLookAndFeel);

    backgroundImage = juce::Image(juce::Image::ARGB, panel::width, panel::height, true);
    // The composite covers the whole editor with opaque pixels: nothing behind it need be painted.
    setOpaque(true);
    zoomPercent = varnock::zoom::load();

    // Copied: the walk must not depend on the processor's list staying put.
    const auto parameters = audioProcessor.getParameters();
    for (auto* parameter : parameters)
    {
        if (auto* fader = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            createFader(*fader);
        else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*>(parameter))
            createSwitch(*toggle);
    }

    addAndMakeVisible(logoButton);
    logoButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    logoButton.addListener(this);

    addAndMakeVisible(noticeButton);
    noticeLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    noticeButton.setLookAndFeel(noticeLookAndFeel.get());
    noticeButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    noticeButton.addListener(this);
    noticeButton.setVisible(false);
    // The image is never shown (the look-and-feel draws the mark), but an image button asks its
    // look-and-feel to draw only while it holds a valid image.
    const auto logo = artwork::logo();
    noticeButton.setImages(false, false, false, logo, 1.0f, {}, logo, 1.0f, {}, logo, 1.0f, {}, 0.0f);

    // The first composite shows readouts that already match the parameters.
    sideDisplayValue = varnock::readout::sideValue(audioProcessor.sideParam->get());
    outputDisplayValue = varnock::readout::outputValue(audioProcessor.outputParam->get());

    setSize(panel::width, panel::height);
    if (zoomPercent != varnock::zoom::defaultPercent)
        applyScale();
    drawBG();
    startTimer(refreshIntervalMs);
    updateCheck->start();
}

VarnockAudioProcessorEditor::~VarnockAudioProcessorEditor()
{
    updateCheck->cancel(); // returns at once; the worker drops its answer
    stopTimer();
    cancelPendingUpdate();

    // Every control goes before the look-and-feel it uses.
    for (auto member : faderSliders)
        (this->*member).reset();
    for (auto member : switchButtons)
        (this->*member).reset();
    noticeButton.setLookAndFeel(nullptr);
}

juce::ToggleButton* VarnockAudioProcessorEditor::buttonFor(Parameter parameter) const
{
    const auto index = static_cast<size_t>(parameter);
    return index < switchButtons.size() ? (this->*switchButtons[index]).get() : nullptr;
}

VarnockAudioProcessorEditor::SliderMember VarnockAudioProcessorEditor::sliderMemberFor(Parameter parameter)
{
    for (size_t i = 0; i < std::size(panel::faderPlaces); ++i)
        if (panel::faderPlaces[i].parameter == parameter)
            return faderSliders[i];
    return nullptr;
}

juce::Slider* VarnockAudioProcessorEditor::sliderFor(Parameter parameter) const
{
    const auto member = sliderMemberFor(parameter);
    return member != nullptr ? (this->*member).get() : nullptr;
}

double& VarnockAudioProcessorEditor::displayValueFor(Parameter fader)
{
    return fader == Parameter::side ? sideDisplayValue : outputDisplayValue;
}

void VarnockAudioProcessorEditor::createFader(juce::AudioParameterFloat& parameter)
{
    // A fader parameter the panel has no place for is skipped.
    const auto spec = varnock::findSpec(parameter.getParameterID());
    const auto member = spec ? sliderMemberFor(spec->parameter) : nullptr;
    if (member == nullptr)
        return;

    auto& slider = *(this->*member = std::make_unique<juce::Slider>());
    slider.setName(parameter.name);
    addAndMakeVisible(slider);
    slider.setSliderStyle(juce::Slider::LinearVertical);
    slider.addListener(this);
    slider.setRange(0.0, 1.0, varnock::faderInterval);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setDoubleClickReturnValue(true, 0.5, juce::ModifierKeys::altModifier);
    slider.setSliderSnapsToMousePosition(false);
    slider.setLookAndFeel(sliderLookAndFeel.get());
}

void VarnockAudioProcessorEditor::createSwitch(juce::AudioParameterBool& parameter)
{
    const auto id = parameter.getParameterID();
    const auto spec = varnock::findSpec(id);
    if (!spec || spec->kind != varnock::ParameterKind::toggle)
    {
        // A callback, though it does nothing, keeps the box asynchronous: JUCE 8 runs a box without
        // one in a modal loop wherever the framework permits modal loops, and the host would wait
        // inside this constructor until it is dismissed.
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::WarningIcon)
                                         .withTitle("ParamError")
                                         .withMessage("paramID : " + id)
                                         .withButton(TRANS("OK")),
                                     [](int) {});
        return;
    }

    const auto index = static_cast<size_t>(spec->parameter);
    auto& button = *(this->*switchButtons[index] = std::make_unique<juce::ToggleButton>());
    switchLookAndFeels[index] = makeSwitchLookAndFeel(panel::switchPlaces[index].look);

    button.setName(parameter.name);
    addAndMakeVisible(button);
    // Until the first tick copies the parameters in, the panel shows the plug-in switched on.
    button.setToggleState(spec->parameter == Parameter::enable, juce::dontSendNotification);
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // A focused toggle button would outline itself over the lamp; the panel shows only lamps.
    button.setWantsKeyboardFocus(false);
    button.addListener(this);
    button.setLookAndFeel(switchLookAndFeels[index].get());
}

// The composite is in device pixels: drawn over the whole panel, it is copied 1:1 to the screen.
void VarnockAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    const int w = backgroundImage.getWidth();
    const int h = backgroundImage.getHeight();
    g.drawImage(backgroundImage, 0, 0, panel::width, panel::height, 0, 0, w, h);
    // Only a paint of the whole panel puts this composite on the screen: after a partial one (a
    // control repainting its own area) the rest may still show an older composite.
    if (g.getClipBounds().contains(getLocalBounds()))
        paintedInputs = drawnInputs;
}

void VarnockAudioProcessorEditor::resized()
{
    const auto logo = artwork::logo();
    logoButton.setBounds(panel::logoX, panel::logoY, logo.getWidth(), logo.getHeight());

    // A switch's button covers one cell of its two-state strip.
    for (const auto& place : panel::switchPlaces)
        if (auto* button = buttonFor(place.parameter))
        {
            const auto strip = place.strip(1);
            button->setBounds(place.x, place.y, strip.getWidth(), strip.getHeight() / 2);
        }

    const int faderWidth = artwork::faderCap().getWidth();
    for (const auto& place : panel::faderPlaces)
        if (auto* slider = sliderFor(place.parameter))
            slider->setBounds(place.x, place.y, faderWidth, panel::faderHeight);

    noticeButton.setBounds(panel::noticeX, panel::noticeY, panel::noticeSize, panel::noticeSize);
}

void VarnockAudioProcessorEditor::drawBG()
{
    const auto inputs = currentInputs();
    // A composite that already shows these lamps, readouts and scale would come out the same.
    if (drawnInputs == inputs)
        return;
    const auto previous = std::exchange(drawnInputs, inputs);

    if (inputs.scale == 1.0f)
    {
        finestComposite = {};
        if (backgroundImage.getFormat() != juce::Image::ARGB || backgroundImage.getBounds() != wholePanel)
            backgroundImage = juce::Image(juce::Image::ARGB, panel::width, panel::height, true);
        juce::Graphics g(backgroundImage);
        composePanel(g, 1, wholePanel);
        return;
    }

    // Composed from the artwork at or above the scale, and where that is not the scale itself,
    // resampled into the composite. Both are opaque (RGB), so the screen copies them without
    // blending. Only what changed is composed again.
    const int density = artwork::densityFor(inputs.scale);
    std::vector<juce::Rectangle<int>> changed;
    if (previous.has_value() && previous->scale == inputs.scale)
    {
        for (size_t i = 0; i < std::size(panel::switchPlaces); ++i)
            if (previous->lamps[i] != inputs.lamps[i])
                changed.push_back(lampArea(panel::switchPlaces[i]));
        for (const auto& place : panel::faderPlaces)
            if (previous->readout(place.parameter) != inputs.readout(place.parameter))
                changed.push_back(readoutArea(place));
    }
    else
    {
        finestComposite =
            juce::Image(juce::Image::RGB, panel::width * density, panel::height * density, false);
        backgroundImage =
            inputs.scale == (float)density
                ? finestComposite
                : juce::Image(juce::Image::RGB, juce::roundToInt((float)panel::width * inputs.scale),
                              juce::roundToInt((float)panel::height * inputs.scale), false);
        changed.push_back(wholePanel);
    }

    for (const auto& area : changed)
    {
        {
            juce::Graphics g(finestComposite);
            composePanel(g, density, area);
        }
        if (backgroundImage != finestComposite)
            artwork::resampleInto(finestComposite, backgroundImage,
                                  (area.toFloat() * inputs.scale).getSmallestIntegerContainer());
    }
}

void VarnockAudioProcessorEditor::composePanel(juce::Graphics& g, int density, juce::Rectangle<int> area)
{
    g.reduceClipRegion(area * density);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);

    // Opaque and full size: nothing of the previous rendering survives.
    g.drawImageAt(artwork::background(density), 0, 0);
    g.drawImageAt(artwork::logo(density), panel::logoX * density, panel::logoY * density);

    for (const auto& place : panel::switchPlaces)
    {
        const auto strip = place.strip(density);
        const auto* button = buttonFor(place.parameter);
        const auto source = artwork::twoStateSource(strip, button != nullptr && button->getToggleState());
        g.drawImage(strip, place.x * density, place.y * density, source.getWidth(), source.getHeight(),
                    source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }

    for (const auto& place : panel::faderPlaces)
        setNumberDisplay(g, place.readoutX * density, panel::readoutY * density, place.wholeNumber,
                         place.cells, displayValueFor(place.parameter), density);
}

VarnockAudioProcessorEditor::CompositeInputs VarnockAudioProcessorEditor::currentInputs() const
{
    CompositeInputs inputs;
    static_assert(std::tuple_size_v<decltype(inputs.lamps)> == std::size(panel::switchPlaces));
    for (size_t i = 0; i < inputs.lamps.size(); ++i)
    {
        const auto* button = buttonFor(panel::switchPlaces[i].parameter);
        inputs.lamps[i] = button != nullptr && button->getToggleState();
    }
    inputs.sideValue = sideDisplayValue;
    inputs.outputValue = outputDisplayValue;
    inputs.scale = getDisplayScale();
    return inputs;
}

// At 100 % the editor's scale is exactly the host's.
float VarnockAudioProcessorEditor::editorScale() const
{
    return hostScale * ((float)zoomPercent / 100.0f);
}

bool VarnockAudioProcessorEditor::screenIsCurrent() const
{
    return paintedInputs.has_value() && *paintedInputs == currentInputs();
}

float VarnockAudioProcessorEditor::getDisplayScale() const
{
    auto scale = editorScale();
    if (const auto* peer = getPeer())
        scale *= (float)peer->getPlatformScaleFactor();
    return varnock::displayScale::snapped(scale);
}

void VarnockAudioProcessorEditor::setScaleFactor(float newScale)
{
    hostScale = varnock::displayScale::sanitisedHostScale(newScale);
    applyScale();
}

// The zoom goes through the framework's own scaling of the editor, so every format's wrapper
// sizes the host's window from the editor's transformed bounds, once per change.
void VarnockAudioProcessorEditor::applyScale()
{
    AudioProcessorEditor::setScaleFactor(editorScale());
    triggerAsyncUpdate();
    repaint();
}

void VarnockAudioProcessorEditor::chooseZoom(int percent)
{
    if (!varnock::zoom::isChoice(percent))
        return;
    zoomPercent = percent;
    applyScale();
    varnock::zoom::save(percent);
}

void VarnockAudioProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    // The editor hears only clicks on its background: the controls, the logo and the notice take
    // their own.
    if (event.mods.isPopupMenu())
        showZoomMenu(event.getScreenPosition());
}

juce::PopupMenu VarnockAudioProcessorEditor::createZoomMenu() const
{
    juce::PopupMenu menu;
    for (const int percent : varnock::zoom::choices)
        menu.addItem(percent, juce::String(percent) + "%", true, percent == zoomPercent);
    return menu;
}

void VarnockAudioProcessorEditor::showZoomMenu(juce::Point<int> screenPosition)
{
    juce::Component::SafePointer<VarnockAudioProcessorEditor> self(this);
    createZoomMenu().showMenuAsync(juce::PopupMenu::Options()
                                       .withTargetComponent(this)
                                       .withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1})
                                       .withDeletionCheck(*this),
                                   [self](int chosen)
                                   {
                                       if (self != nullptr && chosen != 0)
                                           self->chooseZoom(chosen);
                                   });
}

void VarnockAudioProcessorEditor::setNumberDisplay(juce::Graphics& g, int x, int y, bool wholeNumber,
                                                   int cells, double value, int density)
{
    varnock::readout::print(g, x, y, wholeNumber, cells, value, density);
}

void VarnockAudioProcessorEditor::drawNum(juce::Graphics& g, int x, int y, juce::juce_wchar character,
                                          int density)
{
    varnock::readout::drawCharacter(g, x, y, character, density);
}

// Polling keeps the editor off the parameters' listener lists: host automation, restored state and
// the effects of the click rules all reach the screen through the tick, and nothing it sets is
// sent back to the host.
void VarnockAudioProcessorEditor::timerCallback()
{
    // Input the X library holds back reaches the controls first, so this tick shows what it did.
    juce::Component::SafePointer<VarnockAudioProcessorEditor> alive(this);
    if (varnock::handOverQueuedXEvents() && alive == nullptr)
        return;

    auto& p = audioProcessor;
    for (const auto& place : panel::switchPlaces)
        if (auto* button = buttonFor(place.parameter))
            button->setToggleState(varnock::isOn(p.switchParameter(place.parameter)),
                                   juce::dontSendNotification);

    if (sideSlider != nullptr)
        sideSlider->setValue(p.sideParam->get(), juce::dontSendNotification);
    sideDisplayValue = varnock::readout::sideValue(p.sideParam->get());

    if (outputSlider != nullptr)
        outputSlider->setValue(p.outputParam->get(), juce::dontSendNotification);
    outputDisplayValue = varnock::readout::outputValue(p.outputParam->get());

    if (!isShowing())
        return;

    noticeButton.setVisible(updateAvailable.load());

    // A busy message thread gets at most one rebuild queued.
    if (isUpdatePending())
        return;

    // When the screen already shows a composite of exactly these lamps, readouts and scale, a
    // rebuild would change nothing and a repaint would copy the same pixels again.
    if (screenIsCurrent())
        return;

    triggerAsyncUpdate();
    repaint();
}

void VarnockAudioProcessorEditor::handleAsyncUpdate()
{
    drawBG();
}

// What the controls do: fader drags and button clicks become parameter changes wrapped in host
// gestures. The way back, parameter to control, is the timer's.
juce::AudioParameterFloat* VarnockAudioProcessorEditor::getParameterForSlider(juce::Slider* slider)
{
    if (slider == nullptr)
        return nullptr;
    return dynamic_cast<juce::AudioParameterFloat*>(findByName(audioProcessor, slider->getName()));
}

juce::AudioParameterBool* VarnockAudioProcessorEditor::getParameterForButton(juce::Button* button)
{
    if (button == nullptr)
        return nullptr;
    return dynamic_cast<juce::AudioParameterBool*>(findByName(audioProcessor, button->getName()));
}

void VarnockAudioProcessorEditor::sliderDragStarted(juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider(slider))
        parameter->beginChangeGesture();
}

void VarnockAudioProcessorEditor::sliderDragEnded(juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider(slider))
        parameter->endChangeGesture();
}

void VarnockAudioProcessorEditor::sliderValueChanged(juce::Slider* slider)
{
    auto* parameter = getParameterForSlider(slider);
    if (parameter == nullptr || (slider != sideSlider.get() && slider != outputSlider.get()))
        return;

    const auto value = static_cast<float>(slider->getValue());
    // A value the parameter already holds is not sent to the host again.
    if (varnock::approximatelyEqual(value, parameter->get()))
        return;

    parameter->setValueNotifyingHost(parameter->getNormalisableRange().convertTo0to1(value));
}

void VarnockAudioProcessorEditor::setBoolParameter(juce::AudioParameterBool* parameter, bool on)
{
    if (parameter == nullptr || isOn(parameter) == on)
        return;
    parameter->setValueNotifyingHost(on ? 1.0f : 0.0f);
}

void VarnockAudioProcessorEditor::gestureSetting(juce::AudioParameterBool* parameter, bool on)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    setBoolParameter(parameter, on);
    parameter->endChangeGesture();
}

void VarnockAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    if (button == &logoButton || button == &noticeButton)
    {
        showAboutDialog();
        return;
    }

    auto* parameter = getParameterForButton(button);
    if (parameter == nullptr)
        return;

    const varnock::clickRules::ClickRule* rule = nullptr;
    for (size_t i = 0; i < switchButtons.size() && rule == nullptr; ++i)
        if (button == buttonFor(static_cast<Parameter>(i)))
            rule = varnock::clickRules::ruleFor(static_cast<Parameter>(i));
    if (rule == nullptr)
        return;

    // The partners are found through the lookup on their buttons, as the clicked one is.
    const auto partner = [this](Parameter p) { return getParameterForButton(buttonFor(p)); };

    parameter->beginChangeGesture();
    setBoolParameter(parameter, rule->alwaysOn || button->getToggleState());
    if (rule->offWithin)
        gestureSetting(partner(*rule->offWithin), false);
    parameter->endChangeGesture();

    for (const auto& other : rule->offAfter)
        if (other)
            gestureSetting(partner(*other), false);
}

void VarnockAudioProcessorEditor::showAboutDialog()
{
    dialogs.show(updateAvailable.load(), editorScale());
}
