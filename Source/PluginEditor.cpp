/*
 * Builds the plug-in's fixed-size window. The constructor walks the processor's parameters,
 * creates a fader or toggle button for each recognised parameter ID, names the control after the
 * parameter and gives it its own look-and-feel. resized lays the controls over the same
 * coordinates at which drawBG paints their artwork into backgroundImage, and paint only copies
 * that image to the screen. The constructor sets the readout values before the first drawBG, then
 * starts the 50 ms timer that keeps the composite current. The destructor stops every callback
 * source before it releases the controls, and it releases them before the look-and-feels they use.
 */
#include "PluginEditor.h"

#include "Artwork.h"
#include "ArtworkCells.h"
#include "PreferredLanguages.h"
#include "SystemTypefaces.h"

namespace
{

// Both the window and the composite image take this size, and drawBG draws at fixed pixel
// positions inside it.
constexpr int editorWidth = 960;
constexpr int editorHeight = 512;
constexpr int faderHeight = 264;

// A toggle button covers one cell of its two-state strip.
void placeOverCell(juce::Component* control, const juce::Image& strip, int x, int y)
{
    if (control != nullptr)
        control->setBounds(x, y, strip.getWidth(), strip.getHeight() / 2);
}

/** A toggle button member and the look-and-feel made for it. */
struct ToggleSlot
{
    // Points at the editor's own member so the loop can create the button in place; null means the
    // ID has no button.
    std::unique_ptr<juce::ToggleButton>* button = nullptr;
    juce::LookAndFeel* lookAndFeel = nullptr;
};

/** Makes a control's look-and-feel in the member that owns it. */
template <typename LookAndFeelType>
juce::LookAndFeel* makeLookAndFeel(std::unique_ptr<LookAndFeelType>& owner)
{
    // The member owns the object, so the returned pointer lasts as long as the member holds it.
    owner = std::make_unique<LookAndFeelType>();
    return owner.get();
}

void drawLamp(juce::Graphics& g, const juce::Image& strip, const juce::Button* button, int x, int y)
{
    // A missing button draws the off cell.
    const auto source = artwork::twoStateSource(strip, button != nullptr && button->getToggleState());
    g.drawImage(strip, x, y, source.getWidth(), source.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}

} // namespace

// updateAvailable binds to a field of updateCheck, so updateCheck must be initialised first, as
// the header's member order ensures.
VarnockAudioProcessorEditor::VarnockAudioProcessorEditor(VarnockAudioProcessor& processorToEdit)
    : AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit),
      updateCheck(UpdateCheck::create()), updateAvailable(updateCheck->updateAvailable)
{
    // The framework's shared default look-and-feel draws every text, the dialogs' included.
    if (const auto typeface = systemTypefaces::defaultSansSerifFor(varnock::firstPreferredLanguage());
        typeface.isNotEmpty())
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(typeface);

    // The two faders share this one look-and-feel.
    sliderLookAndFeel = std::make_unique<CustomLookAndFeel>();
    setupSquareLookAndFeelColours(*sliderLookAndFeel);

    // A cleared ARGB image; drawBG fills it before the first paint.
    backgroundImage = juce::Image(juce::Image::ARGB, editorWidth, editorHeight, true);

    // A switch's toggle button, with a fresh look-and-feel of its kind; none for an unknown ID.
    const auto toggleFor = [this](const juce::String& id) -> ToggleSlot
    {
        // Maps each known switch ID to its button member; any other ID gives an empty slot.
        if (id == "dbEnable")
            return {&enableButton, makeLookAndFeel(enableLookAndFeel)};
        if (id == "dbNormal")
            return {&normalButton, makeLookAndFeel(normalLookAndFeel)};
        if (id == "dbTypeA")
            return {&typeAButton, makeLookAndFeel(typeALookAndFeel)};
        if (id == "dbTypeN")
            return {&typeNButton, makeLookAndFeel(typeNLookAndFeel)};
        if (id == "dbSoloL")
            return {&soloLButton, makeLookAndFeel(soloLLookAndFeel)};
        if (id == "dbSoloR")
            return {&soloRButton, makeLookAndFeel(soloRLookAndFeel)};
        if (id == "dbInvertL")
            return {&invertLButton, makeLookAndFeel(invertLLookAndFeel)};
        if (id == "dbInvertR")
            return {&invertRButton, makeLookAndFeel(invertRLookAndFeel)};
        return {};
    };

    // Copied: the walk must not depend on the processor's list staying put.
    const auto parameters = audioProcessor.getParameters();

    for (auto* parameter : parameters)
    {
        // A float parameter with any ID other than dbSide or dbOutput gets no control.
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        {
            const auto id = floatParameter->getParameterID();
            std::unique_ptr<juce::Slider>* fader = id == "dbSide"     ? &sideSlider
                                                   : id == "dbOutput" ? &outputSlider
                                                                      : nullptr;
            if (fader == nullptr)
                continue;

            *fader = std::make_unique<juce::Slider>();
            auto& slider = **fader;
            // This name is the only link back to the parameter: getParameterForSlider looks the
            // parameter up by it.
            slider.setName(floatParameter->name);
            addAndMakeVisible(slider);
            slider.setSliderStyle(juce::Slider::LinearVertical);
            slider.addListener(this);
            // Values move in steps of 0.001.
            slider.setRange(0.0, 1.0, 0.001);
            slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
            // An Alt double-click returns the fader to 0.5.
            slider.setDoubleClickReturnValue(true, 0.5, juce::ModifierKeys::altModifier);
            slider.setSliderSnapsToMousePosition(false);
            slider.setLookAndFeel(sliderLookAndFeel.get());
            continue;
        }

        auto* boolParameter = dynamic_cast<juce::AudioParameterBool*>(parameter);
        if (boolParameter == nullptr)
            continue;

        const auto id = boolParameter->getParameterID();
        const auto [button, buttonLookAndFeel] = toggleFor(id);
        if (button == nullptr)
        {
            // An unknown switch ID gets a warning box that names it, and no control.
            juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                                             .withTitle("ParamError")
                                             .withMessage("paramID : " + id)
                                             .withButton(TRANS("OK")),
                                         nullptr);
            continue;
        }

        *button = std::make_unique<juce::ToggleButton>();
        auto& toggle = **button;
        // The same name-based link that getParameterForButton uses.
        toggle.setName(boolParameter->name);
        addAndMakeVisible(toggle);
        // Until the first tick copies the parameters in, the panel shows the plug-in switched on.
        toggle.setToggleState(button == &enableButton, juce::dontSendNotification);
        toggle.setMouseCursor(juce::MouseCursor::PointingHandCursor);
        // A focused toggle button would outline itself over the lamp; the panel shows only lamps.
        toggle.setWantsKeyboardFocus(false);
        // A click reaches buttonClicked, which turns it into parameter changes.
        toggle.addListener(this);
        toggle.setLookAndFeel(buttonLookAndFeel);
    }

    // The logo button has no images set here, so its look comes only from the composite; it serves
    // as a click area that opens the about box.
    addAndMakeVisible(logoButton);
    logoButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    logoButton.addListener(this);

    addAndMakeVisible(noticeButton);
    noticeLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    noticeButton.setLookAndFeel(noticeLookAndFeel.get());
    noticeButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    noticeButton.addListener(this);
    // Stays hidden until the timer finds updateAvailable set.
    noticeButton.setVisible(false);
    // The image is never shown (the look-and-feel draws the mark), but an image button asks its
    // look-and-feel to draw only while it holds a valid image.
    const auto logo = artwork::logo();
    noticeButton.setImages(false, false, false, logo, 1.0f, {}, logo, 1.0f, {}, logo, 1.0f, {}, 0.0f);

    // The first composite shows readouts that already match the parameters.
    if (audioProcessor.sideParam != nullptr)
        sideDisplayValue = sideReadoutFor(audioProcessor.sideParam->get());
    if (audioProcessor.outputParam != nullptr)
        outputDisplayValue = outputReadoutFor(audioProcessor.outputParam->get());

    // setSize makes the framework call resized, so the controls are placed before the first
    // composite is drawn.
    setSize(editorWidth, editorHeight);
    drawBG();
    startTimer(50);
    updateCheck->start();
}

VarnockAudioProcessorEditor::~VarnockAudioProcessorEditor()
{
    // The update check is cancelled and the timer and any queued rebuild are stopped, so no
    // callback touches the controls while they are released.
    updateCheck->cancel(); // returns at once; the worker drops its answer
    stopTimer();
    cancelPendingUpdate();

    aboutAlert.reset();
    updateAlert.reset();

    // Every control goes before the look-and-feel it uses.
    for (auto* fader : {&sideSlider, &outputSlider})
        fader->reset();
    // These members are declared before their look-and-feels and would otherwise outlive them only
    // by this explicit reset.
    for (auto* button : {&enableButton, &normalButton, &typeAButton, &typeNButton, &soloLButton, &soloRButton,
                         &invertLButton, &invertRButton})
        button->reset();
    // noticeButton is a plain member declared before noticeLookAndFeel, so it is destroyed after
    // it; detaching here keeps it from holding a destroyed look-and-feel.
    noticeButton.setLookAndFeel(nullptr);
}

void VarnockAudioProcessorEditor::paint(juce::Graphics& g)
{
    // The composite is drawn 1:1, so no scaling happens and the cheapest quality is enough.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    const int w = backgroundImage.getWidth();
    const int h = backgroundImage.getHeight();
    g.drawImage(backgroundImage, 0, 0, w, h, 0, 0, w, h);
}

void VarnockAudioProcessorEditor::resized()
{
    const auto logo = artwork::logo();
    // These coordinates must stay equal to the ones drawBG uses for the same artwork, or the
    // transparent controls would sit off their lamps.
    logoButton.setBounds(614, 12, logo.getWidth(), logo.getHeight());

    placeOverCell(enableButton.get(), artwork::enableKey(), 21, 17);
    placeOverCell(normalButton.get(), artwork::normalKey(), 150, 17);
    placeOverCell(typeAButton.get(), artwork::typeAKey(), 264, 17);
    placeOverCell(typeNButton.get(), artwork::typeNKey(), 377, 17);
    placeOverCell(soloLButton.get(), artwork::soloPad(), 137, 176);
    placeOverCell(soloRButton.get(), artwork::soloPad(), 386, 176);
    placeOverCell(invertLButton.get(), artwork::invertPad(), 137, 340);
    placeOverCell(invertRButton.get(), artwork::invertPad(), 386, 340);

    const int faderWidth = artwork::faderCap().getWidth();
    // A fader exists only when its parameter was found, hence the checks.
    if (sideSlider != nullptr)
        sideSlider->setBounds(692, 142, faderWidth, faderHeight);
    if (outputSlider != nullptr)
        outputSlider->setBounds(820, 142, faderWidth, faderHeight);

    // 930 + 24 = 954, within the 960-pixel width.
    noticeButton.setBounds(930, 6, 24, 24);
}

void VarnockAudioProcessorEditor::drawBG()
{
    // Drawing goes into the stored image; the screen changes only at the next paint.
    juce::Graphics g(backgroundImage);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);

    // Opaque and full size: nothing of the previous rendering survives.
    g.drawImageAt(artwork::background(), 0, 0);
    g.drawImageAt(artwork::logo(), 614, 12);

    drawLamp(g, artwork::enableKey(), enableButton.get(), 21, 17);
    drawLamp(g, artwork::normalKey(), normalButton.get(), 150, 17);
    drawLamp(g, artwork::typeAKey(), typeAButton.get(), 264, 17);
    drawLamp(g, artwork::typeNKey(), typeNButton.get(), 377, 17);
    drawLamp(g, artwork::soloPad(), soloLButton.get(), 137, 176);
    drawLamp(g, artwork::soloPad(), soloRButton.get(), 386, 176);
    drawLamp(g, artwork::invertPad(), invertLButton.get(), 137, 340);
    drawLamp(g, artwork::invertPad(), invertRButton.get(), 386, 340);

    // SIDE takes three whole-number cells: a value of 0.5 reads 100. OUTPUT takes five cells with
    // one decimal: 0.25 gives 0.25 × 12 − 6 = −3, printed as "-3.0" in the four rightmost cells.
    setNumberDisplay(g, 693, 463, true, 3, sideDisplayValue);
    setNumberDisplay(g, 800, 463, false, 5, outputDisplayValue);
}
