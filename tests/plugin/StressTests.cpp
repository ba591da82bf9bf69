// Everything at once, as a busy session does it: one thread processes blocks without a pause,
// another automates every parameter at random, and the message thread opens and closes the editor
// (its ticks and repaints running) while it saves and restores the state. Meant above all for the
// ThreadSanitizer build, where it runs longest.

#include "ProcessorFixture.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace testing_support;

namespace
{
#if defined(__SANITIZE_THREAD__)
constexpr bool threadSanitizerBuild = true;
#elif defined(__has_feature)
constexpr bool threadSanitizerBuild = __has_feature(thread_sanitizer);
#else
constexpr bool threadSanitizerBuild = false;
#endif

/** About 20 s where races are looked for, a few seconds elsewhere; VARNOCK_STRESS_SECONDS overrides. */
double stressSeconds()
{
    if (const char* text = std::getenv("VARNOCK_STRESS_SECONDS"))
        return std::atof(text);
    return threadSanitizerBuild ? 20.0 : 4.0;
}

} // namespace

TEST(Stress, AudioAutomationEditorAndStateTogether)
{
    constexpr int blockSize = 256;
    VarnockAudioProcessor processor;
    prepare(processor, 2, 48000.0, blockSize);

    std::atomic<bool> running{true};
    std::atomic<long> blocksProcessed{0};
    std::atomic<bool> nonFiniteOutput{false};

    std::thread audio(
        [&]
        {
            const auto input = makeSignal<float>(2, blockSize, 1.2);
            auto buffer = input;
            juce::MidiBuffer midi;
            for (long block = 0; running; ++block)
            {
                buffer.makeCopyOf(input, true);
                // Now and then a finite sample a broken upstream plug-in might send. (Non-finite
                // input passes unchanged while the path is disabled, so it is not sent here.)
                if (block % 97 == 0)
                    buffer.setSample(block % 2, 5, block % 3 == 0 ? 1e30f : -1e-40f);
                processor.processBlock(buffer, midi);
                if (!allFinite(buffer))
                    nonFiniteOutput = true;
                ++blocksProcessed;
            }
        });

    std::thread automation(
        [&]
        {
            juce::Random random(3);
            auto& parameters = processor.getParameters();
            while (running)
            {
                for (auto* parameter : parameters)
                    parameter->setValue(random.nextFloat());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    juce::MemoryBlock lastSaved;
    int editorOpenings = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + stressSeconds() * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        ++editorOpenings;

        for (int round = 0; round < 3; ++round)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(60);   // a tick or so
            (void)editor->createComponentSnapshot(editor->getLocalBounds()); // a repaint

            juce::MemoryBlock saved;
            processor.getStateInformation(saved);
            if (!lastSaved.isEmpty())
                processor.setStateInformation(lastSaved.getData(), (int)lastSaved.getSize());
            lastSaved = saved;
        }

        editor.reset();
    }

    running = false;
    audio.join();
    automation.join();

    // With the other threads stopped, the last restored state is the one that holds.
    processor.setStateInformation(lastSaved.getData(), (int)lastSaved.getSize());
    juce::MemoryBlock finalState;
    processor.getStateInformation(finalState);

    EXPECT_EQ(finalState, lastSaved);
    EXPECT_FALSE(nonFiniteOutput);
    EXPECT_GT(blocksProcessed.load(), 0);
    EXPECT_GT(editorOpenings, 0);
}
