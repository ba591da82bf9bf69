// libFuzzer target: arbitrary bytes into VarnockAudioProcessor::setStateInformation.
//
// For every input, on one processor reused for the whole run:
//  - the parameters start from a fixed state that differs from the defaults in every parameter;
//  - no crash and no sanitizer report;
//  - a block refused by some reading step (StateOracle.h) changes no parameter and notifies nobody;
//  - a block that is read leaves alone every parameter its element has no attribute for;
//  - afterwards every switch is exactly 0 or 1 and every fader in 0..1 on the 0.001 grid.

#include "StateOracle.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
struct NotificationCounter final : juce::AudioProcessorParameter::Listener
{
    int count = 0;
    void parameterValueChanged(int, float) override { ++count; }
    void parameterGestureChanged(int, bool) override {}
};

struct Fixture
{
    VarnockAudioProcessor processor;
    NotificationCounter notifications;
    std::array<juce::AudioParameterBool*, 8> switches;
    std::array<juce::AudioParameterFloat*, 2> faders;

    Fixture()
        : switches{processor.enableParam,  processor.normalParam, processor.typeAParam,
                   processor.typeNParam,   processor.soloLParam,  processor.soloRParam,
                   processor.invertLParam, processor.invertRParam},
          faders{processor.sideParam, processor.outputParam}
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(&notifications);
    }

    /** Every parameter away from its default, so restoring defaults shows in every one. */
    void reset()
    {
        for (auto* parameter : switches)
            *parameter =
                parameter == processor.enableParam || parameter == processor.normalParam ? false : true;
        *processor.sideParam = 0.25f;
        *processor.outputParam = 0.875f;
        notifications.count = 0;
    }

    std::array<float, 10> values() const
    {
        std::array<float, 10> result{};
        for (size_t i = 0; i < switches.size(); ++i)
            result[i] = static_cast<const juce::AudioProcessorParameter*>(switches[i])->getValue();
        for (size_t i = 0; i < faders.size(); ++i)
            result[switches.size() + i] = faders[i]->get();
        return result;
    }

    juce::String id(size_t index) const
    {
        return index < switches.size() ? switches[index]->getParameterID()
                                       : faders[index - switches.size()]->getParameterID();
    }
};

[[noreturn]] void fail(const char* what, size_t index = 0)
{
    std::fprintf(stderr, "state fuzzer: %s (parameter %zu)\n", what, index);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Fixture fixture;
    fixture.reset();
    const auto before = fixture.values();

    fixture.processor.setStateInformation(data, static_cast<int>(size));
    const auto after = fixture.values();

    for (size_t i = 0; i < 8; ++i)
        if (after[i] != 0.0f && after[i] != 1.0f)
            fail("switch not exactly off or on", i);

    for (size_t i = 8; i < 10; ++i)
    {
        const auto steps = after[i] * 1000.0f;
        if (!(after[i] >= 0.0f && after[i] <= 1.0f) || std::abs(steps - std::round(steps)) > 1.0e-3f)
            fail("fader outside 0..1 or off the 0.001 grid", i);
    }

    // The oracle's own parse recurses like the reader's: only judge texts the reader would parse.
    const auto reading = varnock_fuzz::readBlock(data, size);
    if (reading.verdict == varnock_fuzz::Verdict::refused)
    {
        if (after != before)
            fail("a refused block changed a parameter");
        if (fixture.notifications.count != 0)
            fail("a refused block notified the host");
        return 0;
    }

    for (size_t i = 0; i < after.size(); ++i)
        if (!reading.element->hasAttribute(fixture.id(i)) && after[i] != before[i])
            fail("a parameter without an attribute changed", i);

    return 0;
}
