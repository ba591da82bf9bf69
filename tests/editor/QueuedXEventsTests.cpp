// Input the X library holds back: events it read off the connection while it waited for a reply,
// outside the framework's own reading, leave the connection quiet. The editor's tick hands them to
// the framework; a click must not wait for whatever event the server sends next.
#include <gtest/gtest.h> // before the X headers, whose macros (None, Bool) its templates would meet

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorProbe.h"
#include "plugin/PluginProcessor.h"

namespace
{

XEvent buttonEvent(int type, ::Display* display, ::Window window, juce::Point<int> at)
{
    XEvent event{};
    auto& button = event.xbutton;
    button.type = type;
    button.display = display;
    button.window = window;
    button.x = at.x;
    button.y = at.y;
    button.button = Button1;
    button.state = type == ButtonRelease ? Button1Mask : 0;
    button.same_screen = True;
    return event;
}

TEST(QueuedXEvents, AClickTheXLibraryHeldBackReachesTheControlsAtTheNextTick)
{
    VarnockAudioProcessor processor;
    std::unique_ptr<VarnockAudioProcessorEditor> editor(
        dynamic_cast<VarnockAudioProcessorEditor*>(processor.createEditor()));
    editor->stopTimer();
    EditorProbe::updateCheck(*editor).cancel();
    editor->setVisible(true);
    editor->addToDesktop(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    ASSERT_NE(display, nullptr);
    const auto window = (::Window)(juce::pointer_sized_uint)editor->getPeer()->getNativeHandle();

    // A click on SOLO L, sent through the server to the window's own client; a round trip made
    // outside the framework's loop then reads it into the library's queue, as a pointer query in
    // some timer would.
    for (const int type : {ButtonPress, ButtonRelease})
    {
        auto event = buttonEvent(type, display, window, {206, 245});
        ASSERT_NE(x11->xSendEvent(display, window, False, NoEventMask, &event), 0);
    }
    x11->xSync(display, False);
    ASSERT_GE(x11->xEventsQueued(display, QueuedAlready), 2);
    ASSERT_FALSE(processor.soloLParam->get());

    editor->timerCallback();
    EXPECT_TRUE(processor.soloLParam->get());
    EXPECT_EQ(x11->xEventsQueued(display, QueuedAlready), 0);

    editor->removeFromDesktop();
}

} // namespace
