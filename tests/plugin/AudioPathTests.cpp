// The audio path through the processor's two entries: what the processor reads from its
// parameters and how it hands the host's blocks to the DSP core (tests/dsp covers the path itself).

#include "ProcessorFixture.h"
#include "SignalPathState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace testing_support;

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
const Settings typeA{{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}};
const Settings typeN{{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}};

struct Frame
{
    double left, right;
};

/** Runs one stereo frame through the double entry. */
Frame processFrame(VarnockAudioProcessor& processor, double left, double right)
{
    juce::AudioBuffer<double> buffer(2, 1);
    buffer.setSample(0, 0, left);
    buffer.setSample(1, 0, right);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    return {buffer.getSample(0, 0), buffer.getSample(1, 0)};
}

template <typename Sample>
bool bitIdentical(const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c),
                        sizeof(Sample) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

template <typename Sample>
juce::AudioBuffer<Sample> process(VarnockAudioProcessor& processor, juce::AudioBuffer<Sample> buffer,
                                  int blockSize = 512)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<Sample> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        length);
        processor.processBlock(block, midi);
    }
    return buffer;
}
} // namespace

TEST(AudioPath, EnableOffLeavesBlockAndStateUntouchedThroughBothEntries)
{
    VarnockAudioProcessor processor;
    prepare(processor, 2);
    applySettings(processor, typeA);
    process(processor, makeSignal<double>(2, 2048)); // give the chains some state
    applySettings(processor, {{"dbEnable", 0.0f}});
    const auto stateBefore = allState(processor.getSignalPath());

    auto doubles = makeSignal<double>(2, 1024);
    doubles.setSample(0, 3, notANumber);
    doubles.setSample(1, 4, infinity);
    doubles.setSample(0, 5, 1e-310);
    doubles.setSample(1, 6, 3e5);
    EXPECT_TRUE(bitIdentical(process(processor, doubles), doubles));

    auto floats = makeSignal<float>(2, 1024);
    floats.setSample(0, 3, std::numeric_limits<float>::quiet_NaN());
    floats.setSample(1, 5, 1e-40f);
    EXPECT_TRUE(bitIdentical(process(processor, floats), floats));

    EXPECT_EQ(allState(processor.getSignalPath()), stateBefore);
}

TEST(AudioPath, DefaultsGiveTheFloatInputBack)
{
    VarnockAudioProcessor processor;
    prepare(processor, 2);

    // Unrelated sides: the balance sums round in double, and the float entry gives the input back.
    const auto input = makeSignal<float>(2, 2048);
    EXPECT_TRUE(bitIdentical(process(processor, input), input));
}

TEST(AudioPath, SwitchesCountAsOnFromOneHalfAsAHostSetsThem)
{
    const double l = 0.25, r = -0.5;
    const struct
    {
        const char* name;
        Settings settings;
        double left, right;
    } cases[] = {
        {"no switch", {}, l, r},
        {"host values between the switch states", {{"dbSoloL", 0.5f}, {"dbInvertR", 0.49f}}, l, l},
        {"side and output read as the host set them",
         {{"dbSide", 1.0f}, {"dbOutput", 0.0f}},
         (l - r) * 0.5011872288195681,
         (r - l) * 0.5011872288195681},
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, c.settings);
        const auto out = processFrame(processor, l, r);
        EXPECT_DOUBLE_EQ(out.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(out.right, c.right) << c.name;
    }
}

TEST(AudioPath, CompressRunsTheLevelStageOfItsKindOnly)
{
    using varnock::dsp::LevelStageKind;
    VarnockAudioProcessor processor;
    prepare(processor, 2);
    const auto& path = processor.getSignalPath();

    double left = 0.0, right = 0.0;
    processor.Compress(1, 2.0, 2.0, 48000.0, 1.0, &left, &right, 1.0, false);
    EXPECT_NE(path.levelStage(LevelStageKind::typeN).getDetector().peakReductionL, 0.0);
    EXPECT_EQ(path.levelStage(LevelStageKind::typeA).getDetector().peakReductionL, 0.0);
    EXPECT_LT(left, 2.0);
    EXPECT_EQ(left, right);

    // Only kinds 0 and 1 exist: another kind touches nothing, its result places included.
    const auto before = allState(path);
    left = right = -1.0;
    processor.Compress(2, 2.0, 2.0, 48000.0, 1.0, &left, &right, 1.0, false);
    processor.Compress(-1, 2.0, 2.0, 48000.0, 1.0, &left, &right, 1.0, false);
    EXPECT_EQ(allState(path), before);
    EXPECT_EQ(left, -1.0);
}

TEST(AudioPath, FloatEntryMatchesDoublePathRoundedWhateverTheHostBlockSize)
{
    const auto floats = makeSignal<float>(2, 3000, 1.2);
    juce::AudioBuffer<double> doubles(2, 3000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            doubles.setSample(c, i, floats.getSample(c, i));

    VarnockAudioProcessor reference;
    prepare(reference, 2, 48000.0, 256);
    applySettings(reference, typeN);
    const auto expected = process(reference, doubles, 256);

    // Prepared for 256 but handed 1000-sample blocks: processed in pieces, same result.
    VarnockAudioProcessor processor;
    prepare(processor, 2, 48000.0, 256);
    applySettings(processor, typeN);
    const auto out = process(processor, floats, 1000);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(out.getSample(c, i), static_cast<float>(expected.getSample(c, i))) << c << ":" << i;
}
