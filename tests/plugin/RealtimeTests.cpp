// The audio thread's contract: no heap allocation and no lock in either processBlock entry.

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <mutex>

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

TEST(Realtime, ProcessBlockNeverAllocatesNorLocks)
{
    if (!AllocationCounter::isAvailable() || !LockCounter::isAvailable())
        GTEST_SKIP() << "this build's sanitizer owns the allocation and lock functions";

    // A million blocks per layout, half through each entry; short blocks keep the run brief.
    constexpr int blocks = 1000000;
    constexpr int blockSize = 16;

    for (int channels : {1, 2})
    {
        VarnockAudioProcessor processor;
        prepare(processor, channels, 48000.0, blockSize);
        const auto floatInput = makeSignal<float>(channels, blockSize);
        const auto doubleInput = makeSignal<double>(channels, blockSize);
        auto floats = floatInput;
        auto doubles = doubleInput;
        juce::MidiBuffer midi;
        juce::Random random(11);

        // Warm up outside the count: the first calls may touch lazily created framework state.
        processor.processBlock(floats, midi);
        processor.processBlock(doubles, midi);

        std::size_t allocations = 0;
        std::size_t locks = 0;
        {
            AllocationCounter allocationCounter;
            LockCounter lockCounter;
            for (int block = 0; block < blocks; block += 2)
            {
                automate(processor, random);
                floats.makeCopyOf(floatInput, true); // fresh input each block, in place
                doubles.makeCopyOf(doubleInput, true);
                processor.processBlock(floats, midi);
                processor.processBlock(doubles, midi);
            }
            allocations = allocationCounter.count();
            locks = lockCounter.count();
        }
        EXPECT_EQ(allocations, 0u) << channels << " channel(s)";
        EXPECT_EQ(locks, 0u) << channels << " channel(s)";
    }
}

TEST(Realtime, CountersSeeAllocationsAndLocks)
{
    if (!AllocationCounter::isAvailable() || !LockCounter::isAvailable())
        GTEST_SKIP() << "this build's sanitizer owns the allocation and lock functions";

    AllocationCounter allocationCounter;
    LockCounter lockCounter;
    auto* p = new int(3);
    delete p;
    std::vector<double> v(100);
    EXPECT_GE(allocationCounter.count(), 2u);

    std::mutex mutex;
    mutex.lock();
    mutex.unlock();
    juce::CriticalSection section;
    const juce::ScopedLock lock(section);
    EXPECT_EQ(lockCounter.count(), 2u);
}
