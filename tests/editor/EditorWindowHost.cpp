// The host half of tests/editor-window/run-window-test.sh: loads the built bundle as a DAW does,
// opens its editor in a real window on the script's X server and writes down everything the plug-in
// tells the host. The script drives the window with real input events and checks this record and
// screenshots. VARNOCK_WINDOW_SCALE, when set, is the display scale the host gives the editor (as
// Ardour sends its GUI scale); a file named "query" asks for the window's current size, written to
// "size". Skipped unless the script runs it.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

namespace
{

// One line per message from the plug-in, flushed at once so the script can follow along:
// "begin Type A", "Type A=1", "end Type A".
struct HostRecord : juce::AudioProcessorListener
{
    HostRecord(juce::AudioProcessor& p, const juce::File& file) : processor(p), out((file.deleteFile(), file))
    {
        processor.addListener(this);
    }
    ~HostRecord() override { processor.removeListener(this); }

    juce::String nameOf(int index) const { return processor.getParameters()[index]->getName(100); }

    void write(const juce::String& line)
    {
        out << line << "\n";
        out.flush();
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        write(nameOf(index) + "=" + juce::String(value, 3));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        write("begin " + nameOf(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        write("end " + nameOf(index));
    }

    juce::AudioProcessor& processor;
    juce::FileOutputStream out;
};

TEST(EditorWindowHost, HostsTheBuiltEditorForTheWindowTest)
{
    const char* folder = std::getenv("VARNOCK_WINDOW_TEST_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "run by tests/editor-window/run-window-test.sh";

    const juce::File work(folder);
    auto plugin = testing_support::loadBuiltPlugin();
    ASSERT_NE(plugin, nullptr);

    HostRecord record(*plugin, work.getChildFile("events.log"));
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    if (const char* scale = std::getenv("VARNOCK_WINDOW_SCALE"))
        editor->setScaleFactor(juce::String(scale).getFloatValue());

    // Without a window manager the window lands exactly where it is put.
    editor->setTopLeftPosition(40, 40);
    editor->setVisible(true);
    editor->addToDesktop(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1000); // attached, a few ticks drawn

    const auto where = [&editor]
    {
        const auto at = editor->getScreenPosition();
        return juce::String(at.x) + " " + juce::String(at.y) + " " + juce::String(editor->getWidth()) + " " +
               juce::String(editor->getHeight()) + "\n";
    };
    work.getChildFile("ready").replaceWithText(where());

    const auto done = work.getChildFile("done"), query = work.getChildFile("query");
    const auto deadline = juce::Time::getMillisecondCounter() + 180000;
    while (!done.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        if (query.existsAsFile())
        {
            work.getChildFile("size").replaceWithText(where());
            query.deleteFile();
        }
    }
    EXPECT_TRUE(done.existsAsFile()) << "the script never finished";

    juce::String values;
    for (auto* parameter : plugin->getParameters())
        values << parameter->getName(100) << "=" << juce::String(parameter->getValue(), 3) << "\n";
    work.getChildFile("values.txt").replaceWithText(values);

    // The plug-in's view is detached while its parent window still exists.
    editor.reset();
}

} // namespace
