// The editor in-process: its layout and composite, what its controls send to the host, how the
// timer brings parameters back to the screen, and what opening and closing it leaves behind.
// Tests that need the editor on screen put it on the desktop and are skipped without an X display.
#include "BinaryData.h"
#include "EditorProbe.h"
#include "ProcessorFixture.h"
#include "editor/Artwork.h"
#include "editor/ArtworkCells.h"
#include "editor/PluginEditor.h"
#include "editor/ZoomSetting.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Returns true only when DISPLAY is set to a non-empty value; an empty DISPLAY counts as no
// display.
bool haveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

// GTEST_SKIP returns from the test function, so this has to stand as a statement of its own in the
// test body, before anything that puts the editor on screen.
#define REQUIRE_DISPLAY()                                                                                    \
    if (!haveDisplay())                                                                                      \
    GTEST_SKIP() << "needs an X display (run under Xvfb)"

// Runs the message loop for the given time, so async updates, posted clicks and timer ticks queued
// on the message thread are delivered before the caller looks at the result.
void deliverMessages(int milliseconds = 5)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Sets parameters as a host's automation does: straight into the parameter, nobody notified.
void automate(juce::AudioProcessor& processor, const std::map<std::string, float>& values)
{
    // setValue takes the normalised 0..1 value and calls no listener, so HostLog hears nothing and
    // the editor learns of the change only when its timer polls the parameters.
    for (const auto& [id, value] : values)
        testing_support::findParameter(processor, id)->setValue(value);
}

// Everything the host side hears from the processor, in order: "begin dbTypeA", "dbTypeA=1", "end dbTypeA".
struct HostLog : juce::AudioProcessorListener
{
    // Registers with the processor for its whole lifetime, so it must be destroyed before the
    // processor; tests declare it after the processor and after any tick whose events they do not
    // want to hear.
    explicit HostLog(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HostLog() override { processor.removeListener(this); }

    // Looks the index up in the processor's parameter list; a parameter without an ID is logged as
    // "?".
    std::string idOf(int index) const
    {
        auto* parameter =
            dynamic_cast<juce::AudioProcessorParameterWithID*>(processor.getParameters()[index]);
        return parameter != nullptr ? parameter->getParameterID().toStdString() : "?";
    }

    // The value is printed with three decimals, then trailing zeros and a bare point are trimmed:
    // 1.000 becomes "1", 0.500 becomes "0.5", 0.000 becomes "0".
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        events.push_back(
            idOf(index) + "=" +
            juce::String(value, 3).trimCharactersAtEnd("0").trimCharactersAtEnd(".").toStdString());
    }
    // Changes to the processor as a whole are not recorded; only parameter values and gesture
    // begin and end.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + idOf(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + idOf(index));
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};

// The editor's children by position: eight keys and pads, two faders, logo hotspot, notice.
enum Child
{
    // Each value is a child index in getChildComponent order, back to front; the layout test pins
    // that order, and childCount, twelve, is checked against getNumChildComponents.
    enableKey,
    normalKey,
    typeAKey,
    typeNKey,
    soloLPad,
    soloRPad,
    invertLPad,
    invertRPad,
    sideFader,
    outputFader,
    logoHotspot,
    // Last child, so it is on top of the logo hotspot where the two overlap; it is the one child
    // hidden when the editor is built.
    notice,
    childCount
};

// The child at the index must be a Button; the reference is formed from the cast without a check.
juce::Button& button(juce::Component& editor, int index)
{
    return *dynamic_cast<juce::Button*>(editor.getChildComponent(index));
}

// The child at the index must be a Slider; the reference is formed from the cast without a check.
juce::Slider& slider(juce::Component& editor, int index)
{
    return *dynamic_cast<juce::Slider*>(editor.getChildComponent(index));
}

// What a user's click does to a toggle button: flip it and tell the listeners, synchronously.
void click(juce::Component& editor, int index)
{
    auto& b = button(editor, index);
    // sendNotificationSync makes the editor's button listener run before this returns, so every
    // host event the click causes is already in HostLog when the test reads it.
    b.setToggleState(!b.getToggleState(), juce::sendNotificationSync);
}

// Compares every pixel of the area in both images and stops at the first difference; an empty area
// compares equal.
bool sameRegion(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// The lamps as the artwork defines them: where each strip's cells go on the panel.
struct Lamp
{
    // Index of the button in the Child enum whose lamp this is.
    int child;
    // Embedded image data of the lamp's strip, passed with its size to artwork::fetch.
    const char* data;
    int size;
    // Top-left corner on the panel; it matches the top-left of the button's bounds in the layout
    // test.
    juce::Point<int> at;
};

// Order here is the order of characters in litLamps' pattern: enable, normal, typeA, typeN, soloL,
// soloR, invertL, invertR. Left and right pads share one strip.
const Lamp lamps[] = {
    {enableKey, BinaryData::temp5, BinaryData::temp5Size, {21, 17}},
    {normalKey, BinaryData::temp8, BinaryData::temp8Size, {150, 17}},
    {typeAKey, BinaryData::temp12, BinaryData::temp12Size, {264, 17}},
    {typeNKey, BinaryData::temp13, BinaryData::temp13Size, {377, 17}},
    {soloLPad, BinaryData::temp11, BinaryData::temp11Size, {137, 176}},
    {soloRPad, BinaryData::temp11, BinaryData::temp11Size, {386, 176}},
    {invertLPad, BinaryData::temp6, BinaryData::temp6Size, {137, 340}},
    {invertRPad, BinaryData::temp6, BinaryData::temp6Size, {386, 340}},
};

// The panel with one lamp drawn in the given state over the background, as it must look there.
bool lampShows(const juce::Image& composite, const Lamp& lamp, bool lit)
{
    // Builds the one acceptable picture of this lamp: the state's cell from the strip, drawn over
    // a fresh copy of the background at the lamp's position, and then compares only that cell's
    // rectangle.
    const auto strip = artwork::fetch(lamp.data, lamp.size);
    const auto cell = artwork::twoStateSource(strip, lit);
    auto expected = artwork::background().createCopy();
    {
        juce::Graphics g(expected);
        g.drawImage(strip, lamp.at.x, lamp.at.y, cell.getWidth(), cell.getHeight(), cell.getX(), cell.getY(),
                    cell.getWidth(), cell.getHeight());
    }
    return sameRegion(composite, expected, {lamp.at.x, lamp.at.y, cell.getWidth(), cell.getHeight()});
}

// One character per lamp: '1' lit, '0' unlit, '?' when the rectangle matches neither picture. For
// example "10000000" means only Enable is lit; the lit picture is tried first.
std::string litLamps(const juce::Image& composite)
{
    std::string pattern;
    for (const auto& lamp : lamps)
        pattern += lampShows(composite, lamp, true) ? '1' : lampShows(composite, lamp, false) ? '0' : '?';
    return pattern;
}

// A readout field as it must look: the characters of `text` with their left edges at `positions`.
juce::Image expectedReadout(juce::Image base, int y, const std::string& text,
                            const std::vector<int>& positions)
{
    // Works on a copy so the caller's image is unchanged. positions needs an entry for every
    // character of text; all characters share the same top y.
    auto expected = base.createCopy();
    juce::Graphics g(expected);
    const auto strip = artwork::digitStrip();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '.')
        {
            // The point is drawn at its own image's size and skips the digit strip.
            g.drawImageAt(artwork::decimalPoint(), positions[i], y);
            continue;
        }
        // Every other character takes its cell from the digit strip through digitSource.
        const auto cell = artwork::digitSource(strip, (juce::juce_wchar)text[i]);
        g.drawImage(strip, positions[i], y, cell.getWidth(), cell.getHeight(), cell.getX(), cell.getY(),
                    cell.getWidth(), cell.getHeight());
    }
    return expected;
}

// The editor the host sees: made through createEditor, optionally on the desktop.
struct OpenEditor
{
    // createEditor hands back a new editor, which the unique_ptr then owns; the processor must
    // make a VarnockAudioProcessorEditor or the cast yields null. On screen, it is made visible
    // and added to the desktop with no window style flags.
    explicit OpenEditor(VarnockAudioProcessor& p, bool onScreen = false)
        : editor(dynamic_cast<VarnockAudioProcessorEditor*>(p.createEditor()))
    {
        if (onScreen)
        {
            editor->setVisible(true);
            editor->addToDesktop(0);
        }
    }
    // Runs before the unique_ptr member destroys the editor, so the editor leaves the desktop
    // while it still exists.
    ~OpenEditor()
    {
        if (editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    VarnockAudioProcessorEditor& operator*() { return *editor; }
    VarnockAudioProcessorEditor* operator->() { return editor.get(); }

    std::unique_ptr<VarnockAudioProcessorEditor> editor;
};

//==============================================================================
TEST(EditorLayout, SizeChildOrderAndBoundsFollowTheArtwork)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);

    // A fixed panel of 960 by 512 at the origin, not resizable.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 960, 512));
    EXPECT_FALSE(editor->isResizable());

    struct Expected
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool isSlider;
    };
    // Back to front.
    const Expected children[] = {
        {"Enable", {21, 17, 54, 54}, false},       {"Normal", {150, 17, 96, 54}, false},
        {"Type A", {264, 17, 96, 54}, false},      {"Type N", {377, 17, 96, 54}, false},
        {"Solo L", {137, 176, 138, 138}, false},   {"Solo R", {386, 176, 138, 138}, false},
        {"Invert L", {137, 340, 138, 138}, false}, {"Invert R", {386, 340, 138, 138}, false},
        {"Side Mid", {692, 142, 44, 264}, true},   {"Attack", {820, 142, 44, 264}, true},
        {"", {614, 12, 331, 56}, false},           {"", {930, 6, 24, 24}, false},
    };

    ASSERT_EQ(editor->getNumChildComponents(), childCount);
    for (int i = 0; i < childCount; ++i)
    {
        SCOPED_TRACE(i);
        auto* child = editor->getChildComponent(i);
        EXPECT_EQ(child->getName(), juce::String(children[i].name));
        EXPECT_EQ(child->getBounds(), children[i].bounds);
        EXPECT_EQ(dynamic_cast<juce::Slider*>(child) != nullptr, children[i].isSlider);
        // Only the notice starts hidden.
        EXPECT_EQ(child->isVisible(), i != notice);
    }

    // The eight keys and pads are toggle buttons; the logo hotspot and the notice are image
    // buttons.
    for (int i = enableKey; i <= invertRPad; ++i)
        EXPECT_NE(dynamic_cast<juce::ToggleButton*>(editor->getChildComponent(i)), nullptr) << i;
    EXPECT_NE(dynamic_cast<juce::ImageButton*>(editor->getChildComponent(logoHotspot)), nullptr);
    EXPECT_NE(dynamic_cast<juce::ImageButton*>(editor->getChildComponent(notice)), nullptr);
}

// Both faders work on the normalised range in steps of 0.001, return to the middle on
// double-click, do not jump to the pointer, and share a single CustomLookAndFeel object.
TEST(EditorLayout, FadersAreConfiguredForTheParameterRange)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);

    for (int index : {sideFader, outputFader})
    {
        auto& fader = slider(*editor, index);
        EXPECT_EQ(fader.getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ(fader.getMinimum(), 0.0);
        EXPECT_EQ(fader.getMaximum(), 1.0);
        EXPECT_EQ(fader.getInterval(), 0.001);
        EXPECT_EQ(fader.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE(fader.isDoubleClickReturnEnabled());
        EXPECT_EQ(fader.getDoubleClickReturnValue(), 0.5);
        EXPECT_FALSE(fader.getSliderSnapsToMousePosition());
        EXPECT_NE(dynamic_cast<CustomLookAndFeel*>(&fader.getLookAndFeel()), nullptr);
    }
    EXPECT_EQ(&slider(*editor, sideFader).getLookAndFeel(), &slider(*editor, outputFader).getLookAndFeel());
}

TEST(EditorLayout, LogoRectangleIsOneHotspotUntilTheNoticeShows)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    // getComponentAt finds only visible components, the editor included, so the editor is made
    // visible first.
    editor->setVisible(true);
    auto* logoButton = editor->getChildComponent(logoHotspot);
    auto* noticeButton = editor->getChildComponent(notice);

    // The logo's bounds 614,12 by 331 by 56 run to x 944 and y 67, the last point tried; 935,20
    // lies where the notice's 930,6 by 24 by 24 overlaps it.
    for (auto point : {juce::Point<int>{614, 12}, {700, 40}, {944, 67}, {935, 20}})
        EXPECT_EQ(editor->getComponentAt(point), logoButton) << point.toString();

    // Shown, the notice takes the overlap because later children are hit-tested first; the rest of
    // the logo rectangle still belongs to the hotspot.
    noticeButton->setVisible(true);
    EXPECT_EQ(editor->getComponentAt(935, 20), noticeButton);
    EXPECT_EQ(editor->getComponentAt(700, 40), logoButton);
}

//==============================================================================
TEST(EditorComposite, FirstCompositeLightsEnableOnlyWhateverTheParameters)
{
    // Whatever the parameters hold when the editor is built, the first composite shows only Enable
    // lit, because the parameters reach the lamps only on a tick. Even "everything off" with
    // Enable at 0 leaves that lamp lit.
    struct Case
    {
        const char* what;
        std::map<std::string, float> values;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"everything on",
         {{"dbEnable", 1},
          {"dbNormal", 1},
          {"dbTypeA", 1},
          {"dbTypeN", 1},
          {"dbSoloL", 1},
          {"dbSoloR", 1},
          {"dbInvertL", 1},
          {"dbInvertR", 1}}},
        {"everything off", {{"dbEnable", 0}, {"dbNormal", 0}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        VarnockAudioProcessor processor;
        automate(processor, c.values);
        OpenEditor editor(processor);

        // The composite is ARGB and exactly the editor's size.
        const auto& composite = EditorProbe::composite(*editor);
        EXPECT_EQ(composite.getFormat(), juce::Image::ARGB);
        EXPECT_EQ(composite.getBounds(), juce::Rectangle<int>(0, 0, 960, 512));
        EXPECT_EQ(litLamps(composite), "10000000");

        // Nothing but the logo over the background in the hotspot's rectangle.
        auto withLogo = artwork::background().createCopy();
        juce::Graphics(withLogo).drawImageAt(artwork::logo(), 614, 12);
        EXPECT_TRUE(sameRegion(composite, withLogo, {614, 12, 331, 56}));
    }
}

// With the editor showing, a tick reads the parameters and posts a rebuild, and
// handleUpdateNowIfNeeded runs it at once. Defaults give "11000000" (Enable and Normal on); values
// light a lamp from 0.5 up, so 0.4999 is off and 0.75 is on.
TEST(EditorComposite, AfterOneTickTheLampsFollowTheParameters)
{
    REQUIRE_DISPLAY();

    struct Case
    {
        std::map<std::string, float> values;
        const char* lamps; // enable, normal, typeA, typeN, soloL, soloR, invertL, invertR
    };
    const Case cases[] = {
        {{}, "11000000"},
        {{{"dbEnable", 0}, {"dbNormal", 0}, {"dbTypeA", 1}}, "00100000"},
        {{{"dbNormal", 0}, {"dbTypeN", 1}, {"dbSoloR", 1}, {"dbInvertL", 1}}, "10010110"},
        // The host may set any combination; the panel shows it as it is.
        {{{"dbTypeA", 1}, {"dbTypeN", 1}, {"dbSoloL", 1}, {"dbSoloR", 1}, {"dbInvertR", 1}}, "11111101"},
        // In-between values: on from 0.5 up.
        {{{"dbEnable", 0.4999f}, {"dbNormal", 0.5f}, {"dbInvertL", 0.75f}}, "01000010"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lamps);
        VarnockAudioProcessor processor;
        automate(processor, c.values);
        OpenEditor editor(processor, true);
        // Stopped so only the explicit ticks below run; otherwise the editor's own timer could
        // tick during message delivery.
        editor->stopTimer();
        // A hidden editor does not rebuild its composite, so the case needs the editor on screen.
        ASSERT_TRUE(editor->isShowing());

        editor->timerCallback();
        EXPECT_TRUE(editor->isUpdatePending());
        editor->handleUpdateNowIfNeeded();
        EXPECT_EQ(litLamps(EditorProbe::composite(*editor)), c.lamps);
    }
}

// Every pixel outside the two faders' bounds must be the composite's own, so no control draws over
// it; only the fader caps may differ.
TEST(EditorComposite, ScreenShowsTheCompositeWithOnlyTheFaderCapsOnTop)
{
    REQUIRE_DISPLAY();
    VarnockAudioProcessor processor;
    OpenEditor editor(processor, true);
    editor->stopTimer();

    // A clicked button, hovered and pressed, still shows nothing of its own: no focus outline.
    auto& soloL = button(*editor, soloLPad);
    // The pad is clicked, given keyboard focus and held down so that anything a button draws for
    // those states would show up in the comparison.
    click(*editor, soloLPad);
    soloL.grabKeyboardFocus();
    soloL.setState(juce::Button::buttonDown);
    // The tick and rebuild put the click's lamp state into the composite before the screen is
    // captured.
    editor->timerCallback();
    editor->handleUpdateNowIfNeeded();

    // The snapshot paints the editor together with its children, as the window shows them.
    const auto screen = editor->createComponentSnapshot(editor->getLocalBounds(), false);
    const auto& composite = EditorProbe::composite(*editor);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 960; ++x)
        {
            // The faders' bounds: 692..735 and 820..863 across, 142..405 down, from 692+44 and
            // 142+264.
            const bool underFader = y >= 142 && y < 406 && ((x >= 692 && x < 736) || (x >= 820 && x < 864));
            if (!underFader && screen.getPixelAt(x, y) != composite.getPixelAt(x, y))
                FAIL() << "the screen differs from the composite at " << x << ", " << y;
        }
}

// A hidden editor's tick still brings parameter values to the controls and readouts, but posts no
// rebuild, so the composite keeps its first state.
TEST(EditorComposite, HiddenEditorFollowsParametersButDoesNotRebuild)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->stopTimer();
    ASSERT_FALSE(editor->isShowing());

    automate(processor, {{"dbTypeA", 1}, {"dbSide", 1}});
    editor->timerCallback();

    EXPECT_TRUE(button(*editor, typeAKey).getToggleState());
    EXPECT_EQ(slider(*editor, sideFader).getValue(), 1.0);
    // dbSide 1 shows 200; the readout is the parameter value times 200.
    EXPECT_EQ(EditorProbe::sideDisplayValue(*editor), 200.0);
    EXPECT_FALSE(editor->isUpdatePending());
    EXPECT_EQ(litLamps(EditorProbe::composite(*editor)), "10000000");
}

//==============================================================================
// Each case starts from the parameters given, lets a tick bring them to the buttons as the
// running editor would have, clicks once and reads what the host heard.
TEST(EditorButtons, ClickRulesReachTheHostAsGestures)
{
    // before is automated before the editor opens, clicked is a Child index, heard is every host
    // event in order, and after holds the normalised values expected afterwards.
    struct Case
    {
        const char* what;
        std::map<std::string, float> before;
        int clicked;
        std::vector<std::string> heard;
        std::map<std::string, float> after;
    };
    // The cases give these rules: ENABLE toggles alone. NORMAL, TYPE-A and TYPE-N act as one
    // group: the clicked key ends on, the other two off, and each of the three gets a gesture even
    // when its value does not change; a lit key clicked again stays on. TYPE-N's gesture encloses
    // NORMAL's. SOLO L and R exclude each other; a lit one clicked goes off, and both lit go off
    // together. INVERT L and R are independent.
    const Case cases[] = {
        {"ENABLE off", {}, enableKey, {"begin dbEnable", "dbEnable=0", "end dbEnable"}, {{"dbEnable", 0}}},
        {"TYPE-A from NORMAL",
         {},
         typeAKey,
         {"begin dbTypeA", "dbTypeA=1", "end dbTypeA", "begin dbNormal", "dbNormal=0", "end dbNormal",
          "begin dbTypeN", "end dbTypeN"},
         {{"dbNormal", 0}, {"dbTypeA", 1}, {"dbTypeN", 0}}},
        {"NORMAL on NORMAL",
         {},
         normalKey,
         {"begin dbNormal", "end dbNormal", "begin dbTypeA", "end dbTypeA", "begin dbTypeN", "end dbTypeN"},
         {{"dbNormal", 1}, {"dbTypeA", 0}, {"dbTypeN", 0}}},
        {"NORMAL from TYPE-N",
         {{"dbNormal", 0}, {"dbTypeN", 1}},
         normalKey,
         {"begin dbNormal", "dbNormal=1", "end dbNormal", "begin dbTypeA", "end dbTypeA", "begin dbTypeN",
          "dbTypeN=0", "end dbTypeN"},
         {{"dbNormal", 1}, {"dbTypeA", 0}, {"dbTypeN", 0}}},
        {"TYPE-N from NORMAL nests the NORMAL gesture",
         {},
         typeNKey,
         {"begin dbTypeN", "dbTypeN=1", "begin dbNormal", "dbNormal=0", "end dbNormal", "end dbTypeN",
          "begin dbTypeA", "end dbTypeA"},
         {{"dbNormal", 0}, {"dbTypeA", 0}, {"dbTypeN", 1}}},
        {"TYPE-N from TYPE-A",
         {{"dbNormal", 0}, {"dbTypeA", 1}},
         typeNKey,
         {"begin dbTypeN", "dbTypeN=1", "begin dbNormal", "end dbNormal", "end dbTypeN", "begin dbTypeA",
          "dbTypeA=0", "end dbTypeA"},
         {{"dbNormal", 0}, {"dbTypeA", 0}, {"dbTypeN", 1}}},
        {"TYPE-N on TYPE-N",
         {{"dbNormal", 0}, {"dbTypeN", 1}},
         typeNKey,
         {"begin dbTypeN", "begin dbNormal", "end dbNormal", "end dbTypeN", "begin dbTypeA", "end dbTypeA"},
         {{"dbNormal", 0}, {"dbTypeA", 0}, {"dbTypeN", 1}}},
        {"SOLO L from none",
         {},
         soloLPad,
         {"begin dbSoloL", "dbSoloL=1", "end dbSoloL", "begin dbSoloR", "end dbSoloR"},
         {{"dbSoloL", 1}, {"dbSoloR", 0}}},
        {"SOLO R while SOLO L lit",
         {{"dbSoloL", 1}},
         soloRPad,
         {"begin dbSoloR", "dbSoloR=1", "end dbSoloR", "begin dbSoloL", "dbSoloL=0", "end dbSoloL"},
         {{"dbSoloL", 0}, {"dbSoloR", 1}}},
        {"lit SOLO L",
         {{"dbSoloL", 1}},
         soloLPad,
         {"begin dbSoloL", "dbSoloL=0", "end dbSoloL", "begin dbSoloR", "end dbSoloR"},
         {{"dbSoloL", 0}, {"dbSoloR", 0}}},
        {"SOLO L while the host has both lit",
         {{"dbSoloL", 1}, {"dbSoloR", 1}},
         soloLPad,
         {"begin dbSoloL", "dbSoloL=0", "end dbSoloL", "begin dbSoloR", "dbSoloR=0", "end dbSoloR"},
         {{"dbSoloL", 0}, {"dbSoloR", 0}}},
        {"INVERT R while INVERT L lit",
         {{"dbInvertL", 1}},
         invertRPad,
         {"begin dbInvertR", "dbInvertR=1", "end dbInvertR"},
         {{"dbInvertL", 1}, {"dbInvertR", 1}}},
        {"lit INVERT L while INVERT R lit",
         {{"dbInvertL", 1}, {"dbInvertR", 1}},
         invertLPad,
         {"begin dbInvertL", "dbInvertL=0", "end dbInvertL"},
         {{"dbInvertL", 0}, {"dbInvertR", 1}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        VarnockAudioProcessor processor;
        automate(processor, c.before);
        OpenEditor editor(processor);
        editor->stopTimer();
        // One tick puts the automated values on the buttons, so the click flips from the state the
        // host set.
        editor->timerCallback();

        // Made after the tick, so only the click's events are recorded.
        HostLog host(processor);
        click(*editor, c.clicked);

        EXPECT_EQ(host.events, c.heard);
        for (const auto& [id, value] : c.after)
            EXPECT_EQ(testing_support::findParameter(processor, id)->getValue(), value) << id;
    }
}

// Clicking the lit NORMAL key flips the button off while the parameter stays on; the editor's
// running timer, left going here, brings the button back on.
TEST(EditorButtons, ClickedLitModeKeyIsLitAgainWithinATick)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->timerCallback();
    auto& normal = button(*editor, normalKey);
    ASSERT_TRUE(normal.getToggleState());

    click(*editor, normalKey);
    EXPECT_FALSE(normal.getToggleState()); // the click flipped it; the parameter stayed on

    deliverMessages(120); // the running timer, at least one 50 ms tick
    EXPECT_TRUE(normal.getToggleState());
    EXPECT_TRUE(processor.normalParam->get());
}

// The logo hotspot and the notice both reach the about routine, which EditorProbe counts.
// triggerClick goes through the message queue, so messages are delivered before each count.
TEST(EditorButtons, LogoAndNoticeOpenTheAboutRoutineAndChangeNothing)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->stopTimer();
    HostLog host(processor);

    // Normalised value of every parameter, in list order, to compare after both clicks.
    auto valuesBefore = std::vector<float>();
    for (auto* p : processor.getParameters())
        valuesBefore.push_back(p->getValue());

    button(*editor, logoHotspot).triggerClick();
    deliverMessages();
    EXPECT_EQ(EditorProbe::aboutDialogRequests(*editor), 1);

    button(*editor, notice).triggerClick();
    deliverMessages();
    EXPECT_EQ(EditorProbe::aboutDialogRequests(*editor), 2);

    // Neither click sends a value or a gesture to the host.
    EXPECT_TRUE(host.events.empty());
    for (int i = 0; i < (int)valuesBefore.size(); ++i)
        EXPECT_EQ(processor.getParameters()[i]->getValue(), valuesBefore[(size_t)i]) << i;
}

// Lookup goes by the component's name alone, so components outside the editor resolve too: an
// exact, case-sensitive match of the right kind gives the parameter, a name belonging to the other
// kind gives none.
TEST(EditorButtons, LookupIsByNameFirstMatchAndKindChecked)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);

    EXPECT_EQ(editor->getParameterForButton(&button(*editor, soloRPad)), processor.soloRParam);
    EXPECT_EQ(editor->getParameterForSlider(&slider(*editor, outputFader)), processor.outputParam);

    // A button carrying a fader's name, a fader carrying a button's: wrong kind, no parameter.
    juce::ToggleButton stray("Attack");
    juce::Slider strayFader;
    strayFader.setName("Enable");
    EXPECT_EQ(editor->getParameterForButton(&stray), nullptr);
    EXPECT_EQ(editor->getParameterForSlider(&strayFader), nullptr);

    // Names are compared exactly.
    stray.setName("enable");
    EXPECT_EQ(editor->getParameterForButton(&stray), nullptr);
    stray.setName("Enable");
    EXPECT_EQ(editor->getParameterForButton(&stray), processor.enableParam);

    // Renamed at run time: looked up afresh, so it now drives nothing.
    HostLog host(processor);
    auto& invertL = button(*editor, invertLPad);
    invertL.setName("Nothing");
    click(*editor, invertLPad);
    EXPECT_TRUE(host.events.empty());
    invertL.setName("Invert L");
}

//==============================================================================
juce::MouseEvent mouseAt(juce::Component& target, float x, float y, juce::Point<float> downAt, int clicks = 1,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // One timestamp serves as both the event time and the mouse-down time.
    const auto now = juce::Time::getCurrentTime();
    // Position and down position are relative to target, which is also the originating component;
    // the event counts as dragged whenever the position differs from where the mouse went down.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                            now, downAt, now, clicks, juce::Point<float>(x, y) != downAt);
}

// Each fader, starting from the 0.5 default a tick put on it, must wrap a whole drag in one
// gesture with only its own values inside, and end with the parameter holding the fader's value.
TEST(EditorFaders, DragIsOneGestureAroundItsValuesAndStartsWhereTheFaderIs)
{
    struct Case
    {
        int fader;
        const char* id;
    };
    for (const auto& c : {Case{sideFader, "dbSide"}, Case{outputFader, "dbOutput"}})
    {
        SCOPED_TRACE(c.id);
        VarnockAudioProcessor processor;
        OpenEditor editor(processor);
        editor->stopTimer();
        editor->timerCallback();
        auto& fader = slider(*editor, c.fader);
        HostLog host(processor);

        // Pressed far above the cap: no jump to the pointer.
        const juce::Point<float> down{22.0f, 20.0f};
        // The press at y 20 is far above the cap at the middle of the 264-pixel fader; with
        // snapping off the value stays at 0.5.
        fader.mouseDown(mouseAt(fader, down.x, down.y, down));
        EXPECT_EQ(testing_support::findParameter(processor, c.id)->getValue(), 0.5f);
        // Moving up by 10, 20 and 40 pixels from the press raises the value; y -20 lies above the
        // fader's top.
        for (float y : {10.0f, 0.0f, -20.0f})
            fader.mouseDrag(mouseAt(fader, down.x, y, down));
        fader.mouseUp(mouseAt(fader, down.x, -20.0f, down));

        ASSERT_GE(host.events.size(), 3u);
        EXPECT_EQ(host.events.front(), std::string("begin ") + c.id);
        EXPECT_EQ(host.events.back(), std::string("end ") + c.id);
        // rfind at position 0 tests that the event starts with the parameter's id and "=".
        for (size_t i = 1; i + 1 < host.events.size(); ++i)
            EXPECT_EQ(host.events[i].rfind(std::string(c.id) + "=", 0), 0u) << host.events[i];

        const float value = testing_support::findParameter(processor, c.id)->getValue();
        EXPECT_GT(value, 0.5f);
        EXPECT_FLOAT_EQ(value, (float)fader.getValue());
    }
}

// From 0.8 the fader must go back to exactly 0.5 with a single begin, value and end, whether by
// double-click or by a click with alt held.
TEST(EditorFaders, DoubleClickAndAltClickResetToTheMiddleInOneGesture)
{
    enum Gesture
    {
        doubleClick,
        altClick
    };
    for (auto gesture : {doubleClick, altClick})
    {
        // The trace prints the enum as a number: 0 for the double-click, 1 for the alt-click.
        SCOPED_TRACE(gesture);
        VarnockAudioProcessor processor;
        automate(processor, {{"dbSide", 0.8f}});
        OpenEditor editor(processor);
        editor->stopTimer();
        editor->timerCallback();
        auto& fader = slider(*editor, sideFader);
        ASSERT_NEAR(fader.getValue(), 0.8, 1e-6);
        HostLog host(processor);

        const juce::Point<float> at{22.0f, 100.0f};
        if (gesture == doubleClick)
            fader.mouseDoubleClick(mouseAt(fader, at.x, at.y, at, 2));
        else
        {
            const auto alt =
                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
            fader.mouseDown(mouseAt(fader, at.x, at.y, at, 1, alt));
            fader.mouseUp(mouseAt(fader, at.x, at.y, at, 1, alt));
        }

        EXPECT_EQ(host.events, (std::vector<std::string>{"begin dbSide", "dbSide=0.5", "end dbSide"}));
        EXPECT_EQ(processor.sideParam->get(), 0.5f);
    }
}

// Of the two identical setValue calls only the first is heard. After the host moves the parameter
// to 0.7, the direct sliderValueChanged sends 0.25 again, so what is compared is the value the
// parameter holds, not the last one sent.
TEST(EditorFaders, ValueAlreadyHeldIsNotSentAgain)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->stopTimer();
    auto& fader = slider(*editor, outputFader);
    HostLog host(processor);

    // Called directly to open the gesture, as a drag start would.
    editor->sliderDragStarted(&fader);
    fader.setValue(0.25, juce::sendNotificationSync);
    fader.setValue(0.25, juce::sendNotificationSync);
    automate(processor, {{"dbOutput", 0.7f}}); // the host moved it meanwhile
    editor->sliderValueChanged(&fader);
    editor->sliderDragEnded(&fader);

    EXPECT_EQ(host.events,
              (std::vector<std::string>{"begin dbOutput", "dbOutput=0.25", "dbOutput=0.25", "end dbOutput"}));
}

//==============================================================================
// Counts every notification a control sends, whoever listens.
struct ControlSpy : juce::Slider::Listener, juce::Button::Listener
{
    // Listens to every slider and button among the editor's children; any notification counts,
    // state changes included.
    explicit ControlSpy(juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
        {
            if (auto* s = dynamic_cast<juce::Slider*>(child))
                s->addListener(this);
            else if (auto* b = dynamic_cast<juce::Button*>(child))
                b->addListener(this);
        }
    }
    void sliderValueChanged(juce::Slider*) override { ++notifications; }
    void sliderDragStarted(juce::Slider*) override { ++notifications; }
    void sliderDragEnded(juce::Slider*) override { ++notifications; }
    void buttonClicked(juce::Button*) override { ++notifications; }
    void buttonStateChanged(juce::Button*) override { ++notifications; }

    int notifications = 0;
};

// After one tick, automating all ten parameters and ticking again must set every control, while
// the controls notify no listener and the host hears nothing, so the refresh does not echo back as
// edits.
TEST(EditorRefresh, HostAutomationReachesEveryControlInOneTickWithoutEcho)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->stopTimer();
    editor->timerCallback();
    ControlSpy spy(*editor);
    HostLog host(processor);

    const std::map<std::string, float> automation = {
        {"dbEnable", 0}, {"dbNormal", 1},  {"dbTypeA", 1},   {"dbTypeN", 1},     {"dbSoloL", 1},
        {"dbSoloR", 1},  {"dbInvertL", 1}, {"dbInvertR", 0}, {"dbSide", 0.125f}, {"dbOutput", 0.875f}};
    automate(processor, automation);
    editor->timerCallback();

    // Listed in Child order, so ids[i] belongs to child i for the eight keys and pads.
    const char* ids[] = {"dbEnable", "dbNormal", "dbTypeA",   "dbTypeN",
                         "dbSoloL",  "dbSoloR",  "dbInvertL", "dbInvertR"};
    for (int i = enableKey; i <= invertRPad; ++i)
        EXPECT_EQ(button(*editor, i).getToggleState(), automation.at(ids[i]) >= 0.5f) << ids[i];
    EXPECT_EQ(slider(*editor, sideFader).getValue(), 0.125);
    EXPECT_EQ(slider(*editor, outputFader).getValue(), 0.875);

    EXPECT_EQ(spy.notifications, 0);
    EXPECT_TRUE(host.events.empty());
}

// No stopTimer here: the editor's own timer must deliver the automation, with no host events on
// the way.
TEST(EditorRefresh, RunningTimerBringsAutomationToTheControls)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    HostLog host(processor);
    automate(processor, {{"dbTypeA", 1}, {"dbSide", 1}});

    auto& typeA = button(*editor, typeAKey);
    // The two-second deadline makes the test fail rather than hang if no tick arrives.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!typeA.getToggleState() && juce::Time::getMillisecondCounter() < deadline)
        deliverMessages(10);

    EXPECT_TRUE(typeA.getToggleState());
    EXPECT_EQ(slider(*editor, sideFader).getValue(), 1.0);
    EXPECT_TRUE(host.events.empty());
}

// Rebuilds of the composite, counted on the editor itself.
struct CountingEditor : VarnockAudioProcessorEditor
{
    using VarnockAudioProcessorEditor::VarnockAudioProcessorEditor;
    // Counts each rebuild and then runs the real one, so behaviour is unchanged.
    void handleAsyncUpdate() override
    {
        ++rebuilds;
        VarnockAudioProcessorEditor::handleAsyncUpdate();
    }
    int rebuilds = 0;
};

// Every repaint request of a component passes through its cached image before it reaches the
// window; this one only counts the requests for the whole component.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    // Counts only whole-component invalidations; invalidate for a part of the component returns
    // true without counting, and paint draws nothing.
    bool invalidateAll() override
    {
        ++wholeRepaints;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    int wholeRepaints = 0;
};

// A tick while showing posts a rebuild and asks for one whole repaint; a tick while that rebuild
// is still pending does neither; once the rebuild has run, the next tick with something new posts
// again.
TEST(EditorRefresh, PendingRefreshIsNotPostedAgainNorRepainted)
{
    REQUIRE_DISPLAY();
    VarnockAudioProcessor processor;
    CountingEditor editor(processor);
    editor.stopTimer();
    editor.setVisible(true);
    editor.addToDesktop(0);
    ASSERT_TRUE(editor.isShowing());
    auto* repaints = new RepaintCounter;
    editor.setCachedComponentImage(repaints); // owned by the editor from here
    // The count is taken right after attaching, so repaints asked for before the first tick are
    // left out.
    const int before = repaints->wholeRepaints;

    // The first tick posts with nothing automated, because the first composite shows the controls'
    // initial states, not the parameters.
    editor.timerCallback();
    EXPECT_TRUE(editor.isUpdatePending());
    EXPECT_EQ(repaints->wholeRepaints, before + 1);

    // The message thread has not got round to the rebuild: the next tick adds nothing.
    editor.timerCallback();
    EXPECT_TRUE(editor.isUpdatePending());
    EXPECT_EQ(repaints->wholeRepaints, before + 1);

    // Delivering messages runs the posted rebuild exactly once and clears the pending flag.
    deliverMessages(20);
    EXPECT_EQ(editor.rebuilds, 1);
    EXPECT_FALSE(editor.isUpdatePending());

    // Delivered: the next tick with something new to show posts again.
    automate(processor, {{"dbSide", 0.25f}});
    editor.timerCallback();
    EXPECT_TRUE(editor.isUpdatePending());
    EXPECT_EQ(repaints->wholeRepaints, before + 2);

    // Setting null deletes the counter the editor owns, before the editor leaves the desktop.
    editor.setCachedComponentImage(nullptr);
    editor.removeFromDesktop();
}

// The screen is painted through the editor's paint; an idle tick leaves a screen that already shows
// what the controls hold as it is.
TEST(EditorRefresh, TickRefreshesOnlyAScreenThatDoesNotShowTheControlsYet)
{
    // Each step does something and then ticks; the tick must post a rebuild and one whole repaint
    // only when the screen, as painted through paint, does not yet show the current controls. A
    // full paint after a rebuild counts; a paint before it, or a partial paint after it, does not.
    REQUIRE_DISPLAY();
    VarnockAudioProcessor processor;
    CountingEditor editor(processor);
    editor.stopTimer();
    editor.setVisible(true);
    editor.addToDesktop(0);
    auto* repaints = new RepaintCounter;
    editor.setCachedComponentImage(repaints); // owned by the editor from here
    // paint draws into this transparent image the editor's size; the steps only need paint to run
    // over the whole panel or a clipped part.
    juce::Image screen(juce::Image::ARGB, 960, 512, true);
    auto paintScreen = [&editor, &screen]
    {
        juce::Graphics g(screen);
        editor.paint(g);
    };
    // What a control's own repaint asks for: the SIDE/MID fader's area alone.
    auto paintFaderArea = [&editor, &screen]
    {
        juce::Graphics g(screen);
        // 690,140 by 48 by 270 covers the SIDE/MID fader's 692,142 by 44 by 264 with a margin of
        // two pixels, and stays clear of the readouts at y 463.
        g.reduceClipRegion(690, 140, 48, 270);
        editor.paint(g);
    };

    struct Step
    {
        const char* what;
        std::function<void()> before;
        bool posts;
    };
    const Step steps[] = {
        // The first composite shows the controls' initial states, not the parameters yet.
        {"first tick", [] {}, true},
        {"rebuilt and painted",
         [&]
         {
             editor.handleUpdateNowIfNeeded();
             paintScreen();
         },
         false},
        {"still idle", [] {}, false},
        {"automation",
         [&] {
             automate(processor, {{"dbTypeA", 1}});
         },
         true},
        // Painted before the rebuild reached the composite: the screen is a tick behind.
        {"painted, then rebuilt",
         [&]
         {
             paintScreen();
             editor.handleUpdateNowIfNeeded();
         },
         true},
        {"rebuilt and painted again",
         [&]
         {
             editor.handleUpdateNowIfNeeded();
             paintScreen();
         },
         false},
        {"fader automated",
         [&] {
             automate(processor, {{"dbSide", 0.7f}});
         },
         true},
        // The whole panel painted before the rebuild, then only the fader's area after it: the
        // readouts on the screen are still the old ones.
        {"painted, rebuilt, then painted in part",
         [&]
         {
             paintScreen();
             editor.handleUpdateNowIfNeeded();
             paintFaderArea();
         },
         true},
        {"rebuilt and painted once more",
         [&]
         {
             editor.handleUpdateNowIfNeeded();
             paintScreen();
         },
         false},
        {"zoomed",
         [&]
         {
             // A new zoom rebuilt but not painted leaves the screen behind, so the tick posts.
             editor.chooseZoom(125);
             editor.handleUpdateNowIfNeeded();
         },
         true},
        {"zoomed back",
         [&]
         {
             // Back at 100 and painted after the rebuild, the screen is current again.
             editor.chooseZoom(100);
             editor.handleUpdateNowIfNeeded();
             paintScreen();
         },
         false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.before();
        // Read after the step's own actions, so only the tick's repaint is counted.
        const int before = repaints->wholeRepaints;
        editor.timerCallback();
        EXPECT_EQ(editor.isUpdatePending(), step.posts);
        EXPECT_EQ(repaints->wholeRepaints, before + (step.posts ? 1 : 0));
    }

    editor.setCachedComponentImage(nullptr);
    editor.removeFromDesktop();
    // The directory holding the zoom settings file is deleted, so the zoom chosen above does not
    // carry into later runs.
    varnock::zoom::settingsFileOptions().getDefaultFile().getParentDirectory().deleteRecursively();
}

// With the update flag set, the notice stays hidden while the editor is not showing and appears on
// the next tick once it is, at its fixed bounds and on top of the logo.
TEST(EditorRefresh, NoticeFollowsTheUpdateFlagOnlyWhileShowing)
{
    REQUIRE_DISPLAY();
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);
    editor->stopTimer();
    auto* noticeButton = editor->getChildComponent(notice);

    editor->updateAvailable = true;
    editor->timerCallback();
    EXPECT_FALSE(noticeButton->isVisible()); // not showing yet

    editor->setVisible(true);
    editor->addToDesktop(0);
    editor->timerCallback();
    EXPECT_TRUE(noticeButton->isVisible());
    EXPECT_EQ(noticeButton->getBounds(), juce::Rectangle<int>(930, 6, 24, 24));
    EXPECT_EQ(editor->getComponentAt(935, 20), noticeButton);
}

//==============================================================================
TEST(EditorReadout, ValuesAreComputedInSinglePrecision)
{
    // Side is expected as value times 200 and output as value times 12 minus 6, in steps of 0.1
    // taken downward, both worked out in float and compared exactly as doubles.
    struct Case
    {
        float parameterValue;
        double shown;
    };
    // 0.26499998f * 200 is 52.999996f: truncated later, so it must not be rounded here.
    const Case side[] = {{0.5f, 100.0},
                         {0.0f, 0.0},
                         {1.0f, 200.0},
                         {0.001f, (double)(0.001f * 200.0f)},
                         {0.26499998f, 52.999996185302734}};
    // 0.26499998f gives 52.999996185302734 and must not come out as 53.
    for (const auto& c : side)
        EXPECT_EQ(EditorProbe::sideReadoutFor(c.parameterValue), c.shown) << c.parameterValue;

    // (0.7f * 12 - 6) * 10 is 23.999996f, floored to 2.3; 0.499 is a little below the middle.
    ASSERT_LT((0.7f * 12.0f - 6.0f) * 10.0f, 24.0f);
    // Traced: 0.499f gives 5.988 - 6 = -0.012, times 10 is -0.12, floored to -1, shown as -0.1;
    // 0.25 gives -3.0; NaN shows 0.
    const Case output[] = {
        {0.5f, 0.0},   {0.0f, -6.0},        {1.0f, 6.0}, {0.7f, (double)2.3f}, {0.499f, (double)-0.1f},
        {0.25f, -3.0}, {std::nanf(""), 0.0}};
    for (const auto& c : output)
        EXPECT_EQ(EditorProbe::outputReadoutFor(c.parameterValue), c.shown) << c.parameterValue;

    // Zero prints without a minus sign.
    EXPECT_FALSE(std::signbit(EditorProbe::outputReadoutFor(0.5f)));
}

// A tick copies the parameters into both readouts' display values, using the same formulas as the
// single-precision test.
TEST(EditorReadout, TickTakesTheValuesFromTheParameters)
{
    struct Case
    {
        float side, output;
        double sideShown, outputShown;
    };
    const Case cases[] = {{0.5f, 0.5f, 100.0, 0.0},
                          {1.0f, 0.0f, 200.0, -6.0},
                          {0.001f, 1.0f, (double)(0.001f * 200.0f), 6.0},
                          {0.25f, 0.25f, 50.0, -3.0}};
    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        OpenEditor editor(processor);
        editor->stopTimer();
        automate(processor, {{"dbSide", c.side}, {"dbOutput", c.output}});
        editor->timerCallback();
        EXPECT_EQ(EditorProbe::sideDisplayValue(*editor), c.sideShown) << c.side;
        EXPECT_EQ(EditorProbe::outputDisplayValue(*editor), c.outputShown) << c.output;
    }
}

// The printed readout, drawn into a clear image and compared with the characters placed where
// they must be.
struct PrintCase
{
    const char* what;
    // Whole-number readouts print no point; the others print one decimal.
    bool wholeNumber;
    // Number of character cells in the field; a longer text is cut to this many characters.
    int cells;
    double value;
    std::string text;
    // The field starts at x 100 in these cases.
    std::vector<int> positions; // left edges, field at x 100
};

void expectPrinted(const PrintCase& c)
{
    SCOPED_TRACE(c.what);
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);

    // Transparent, and compared over the whole image, so setNumberDisplay may draw nothing outside
    // its characters.
    const juce::Image blank(juce::Image::ARGB, 240, 40, true);
    auto printed = blank.createCopy();
    {
        juce::Graphics g(printed);
        editor->setNumberDisplay(g, 100, 10, c.wholeNumber, c.cells, c.value);
    }
    const auto expected = expectedReadout(blank, 10, c.text, c.positions);
    EXPECT_TRUE(sameRegion(printed, expected, blank.getBounds()));
}

TEST(EditorReadout, CharactersAreRightAlignedOnTheCellGrid)
{
    // Digits step 16 pixels and the point takes 8, so "0.0" sits at 132, 148, 156. Fitting texts
    // end in the same cells: "100", "50" and "0" all end at 132 in three cells. A text cut to the
    // cell count starts at the field's edge, 100. Whole numbers are truncated: 0.2 prints "0" and
    // 52.999996 prints "52". Zero cells draws nothing.
    const PrintCase cases[] = {
        // The panel's readouts (SIDE 3 cells, OUTPUT 5 cells) for the parameter values they show.
        {"SIDE 0.5", true, 3, 100.0, "100", {100, 116, 132}},
        {"SIDE 0.25", true, 3, 50.0, "50", {116, 132}},
        {"SIDE 0", true, 3, 0.0, "0", {132}},
        {"SIDE 1", true, 3, 200.0, "200", {100, 116, 132}},
        {"SIDE 0.001 truncated", true, 3, 0.2, "0", {132}},
        {"SIDE truncated, not rounded", true, 3, 52.999996185302734, "52", {116, 132}},
        {"OUTPUT 0.5", false, 5, 0.0, "0.0", {132, 148, 156}},
        {"OUTPUT 0", false, 5, -6.0, "-6.0", {116, 132, 148, 156}},
        {"OUTPUT 1", false, 5, 6.0, "6.0", {132, 148, 156}},
        {"OUTPUT floored", false, 5, (double)2.3f, "2.3", {132, 148, 156}},
        {"OUTPUT just below the middle", false, 5, (double)-0.1f, "-0.1", {116, 132, 148, 156}},
        // Too long for the field: cut after as many characters as there are cells.
        {"cut whole number", true, 2, 12345.0, "12", {100, 116}},
        {"cut decimal", false, 3, -12.5, "-12", {100, 116, 132}},
        {"cut at the point", false, 2, 5.25, "5.", {100, 116}},
        {"no cells", true, 0, 7.0, "", {}},
    };
    for (const auto& c : cases)
        expectPrinted(c);
}

TEST(EditorReadout, AnythingButDigitsMinusAndPointIsTheZeroGlyph)
{
    VarnockAudioProcessor processor;
    OpenEditor editor(processor);

    const juce::Image blank(juce::Image::ARGB, 40, 30, true);
    // A letter, a plus sign and a space must each draw the zero glyph at the given corner.
    for (juce::juce_wchar c : {(juce::juce_wchar)'x', (juce::juce_wchar)'+', (juce::juce_wchar)' '})
    {
        auto drawn = blank.createCopy();
        juce::Graphics g(drawn);
        editor->drawNum(g, 3, 4, c);
        EXPECT_TRUE(sameRegion(drawn, expectedReadout(blank, 4, "0", {3}), blank.getBounds())) << (char)c;
    }
}

TEST(EditorReadout, PanelShowsTheReadoutsOfTheParameters)
{
    REQUIRE_DISPLAY();

    struct Case
    {
        const char* id;
        float value;
        std::string text;
        std::vector<int> positions;
    };
    // The panel's SIDE field starts at 693 and OUTPUT at 800, so the cell positions are those of
    // the grid test moved over by 593 and by 700.
    const Case cases[] = {
        {"dbSide", 0.5f, "100", {693, 709, 725}},
        {"dbSide", 0.25f, "50", {709, 725}},
        {"dbSide", 0.0f, "0", {725}},
        {"dbOutput", 0.5f, "0.0", {832, 848, 856}},
        {"dbOutput", 0.0f, "-6.0", {816, 832, 848, 856}},
        {"dbOutput", 1.0f, "6.0", {832, 848, 856}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + c.text);
        VarnockAudioProcessor processor;
        OpenEditor editor(processor, true);
        editor->stopTimer();
        automate(processor, {{c.id, c.value}});
        editor->timerCallback();
        editor->handleUpdateNowIfNeeded();

        const bool side = std::string(c.id) == "dbSide";
        // Fields 48 and 80 pixels wide, three and five 16-pixel cells, 22 high at y 463.
        const auto field =
            side ? juce::Rectangle<int>(693, 463, 48, 22) : juce::Rectangle<int>(800, 463, 80, 22);
        const auto expected = expectedReadout(artwork::background(), 463, c.text, c.positions);
        EXPECT_TRUE(sameRegion(EditorProbe::composite(*editor), expected, field));
    }
}

//==============================================================================
TEST(EditorLifetime, OpeningAndClosingLeavesNothingBehind)
{
    // Two hundred rounds of opening and closing must each leave no control, no look-and-feel and
    // no active editor behind, and afterwards no desktop component or message that reaches a
    // destroyed editor.
    VarnockAudioProcessor processor;
    const int desktopComponents = juce::Desktop::getInstance().getNumComponents();

    for (int round = 0; round < 200; ++round)
    {
        // createEditorIfNeeded makes this the processor's active editor, with its timer running
        // from the start.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_EQ(processor.getActiveEditor(), editor.get());
        auto* varnockEditor = dynamic_cast<VarnockAudioProcessorEditor*>(editor.get());
        ASSERT_TRUE(varnockEditor->isTimerRunning());

        // SafePointers and WeakReferences go null when their objects are destroyed, so they show
        // what closing freed without keeping anything alive.
        std::vector<juce::Component::SafePointer<juce::Component>> controls;
        std::vector<juce::WeakReference<juce::LookAndFeel>> lookAndFeels;
        for (auto* child : editor->getChildren())
        {
            controls.emplace_back(child);
            if (auto* own = dynamic_cast<CustomLookAndFeel*>(&child->getLookAndFeel()))
                lookAndFeels.emplace_back(own);
        }
        ASSERT_EQ(controls.size(), (size_t)childCount);
        // Eleven children report a CustomLookAndFeel; the notice is the one that does not.
        ASSERT_EQ(lookAndFeels.size(), 11u); // ten objects, the faders sharing one

        // A refresh is left pending so closing is tested with a queued async update.
        varnockEditor->triggerAsyncUpdate(); // closed with a refresh still to come
        editor.reset();

        for (auto& control : controls)
            ASSERT_EQ(control.getComponent(), nullptr) << round;
        for (auto& lookAndFeel : lookAndFeels)
            ASSERT_EQ(lookAndFeel.get(), nullptr) << round;
        ASSERT_EQ(processor.getActiveEditor(), nullptr);
    }

    // A timer or refresh left behind would now call into a destroyed editor.
    deliverMessages(150);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopComponents);
}

//==============================================================================
// A processor whose list holds parameters the editor does not know.
struct ProcessorWithStrangers : VarnockAudioProcessor
{
    // A bool and a float parameter whose IDs the editor has no control for, added after the
    // processor's own.
    ProcessorWithStrangers()
    {
        addParameter(new juce::AudioParameterBool({"dbStray", 1}, "Stray", false));
        addParameter(new juce::AudioParameterFloat({"dbExtra", 1}, "Extra", 0.0f, 1.0f, 0.5f));
    }
};

// Every AlertWindow currently on the desktop, found by scanning all desktop components.
std::vector<juce::AlertWindow*> openAlertWindows()
{
    std::vector<juce::AlertWindow*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            windows.push_back(alert);
    return windows;
}

// The unknown bool opens exactly one alert, named ParamError with one button; the editor still
// builds all twelve children, and the unknown float adds no second alert.
TEST(EditorConstruction, UnknownBoolParameterRaisesParamErrorAndTheRestIsBuilt)
{
    REQUIRE_DISPLAY();
    ProcessorWithStrangers processor;
    {
        OpenEditor editor(processor);
        // Messages are delivered first, so an alert opened through the message queue is counted
        // too.
        deliverMessages(50);

        EXPECT_EQ(editor->getNumChildComponents(), childCount);
        const auto alerts = openAlertWindows();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->getName(), "ParamError");
        EXPECT_EQ(alerts[0]->getNumButtons(), 1);
        // Leaving modal state closes the alert; after the editor is gone and messages run, none
        // must remain.
        alerts[0]->exitModalState(0);
    }
    deliverMessages(50);
    EXPECT_TRUE(openAlertWindows().empty());
}

} // namespace
