// The audio thread's contract: no heap allocation in either processBlock entry.

#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
/** Changes a few parameters at random between blocks, as host automation would. */
void automate(VarnockAudioProcessor& processor, juce::Random& random)
{
    auto& parameters = processor.getParameters();
    for (int n = 0; n < 3; ++n)
        parameters[random.nextInt(parameters.size())]->setValue(random.nextFloat());
    parameters[1]->setValue(random.nextBool() ? 1.0f : 0.0f); // keep both modes busy
}
} // namespace

TEST(Realtime, ProcessBlockNeverAllocates)
{
    for (int channels : {1, 2})
    {
        VarnockAudioProcessor processor;
        prepare(processor, channels, 48000.0, 512);
        auto floats = makeSignal<float>(channels, 512);
        auto doubles = makeSignal<double>(channels, 512);
        juce::MidiBuffer midi;
        juce::Random random(11);

        // Warm up outside the count: the first calls may touch lazily created framework state.
        processor.processBlock(floats, midi);
        processor.processBlock(doubles, midi);

        std::size_t allocations = 0;
        {
            AllocationCounter counter;
            for (int block = 0; block < 5000; ++block)
            {
                automate(processor, random);
                processor.processBlock(floats, midi);
                processor.processBlock(doubles, midi);
            }
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0u) << channels << " channel(s)";
    }
}

TEST(Realtime, CounterSeesAllocations)
{
    AllocationCounter counter;
    auto* p = new int(3);
    delete p;
    std::vector<double> v(100);
    EXPECT_GE(counter.count(), 2u);
}
