// The audio path: clean-up, solo, polarity, balance, the mode chains and the output gain.

#include "Numerics.h"
#include "ProcessorFixture.h"
#include "SignalPathProbe.h"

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

bool bitIdentical(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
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
    const auto stateBefore = SignalPathProbe::allState(processor);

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

    EXPECT_EQ(SignalPathProbe::allState(processor), stateBefore);
}

TEST(AudioPath, DefaultsPassTheCleanedInput)
{
    VarnockAudioProcessor processor;
    prepare(processor, 2);

    const struct
    {
        double input, expected;
    } cases[] = {
        {0.1, static_cast<float>(0.1)},
        {-0.7, static_cast<float>(-0.7)},
        {1.0 / 3.0, static_cast<float>(1.0 / 3.0)},
        {99999.99, static_cast<float>(99999.99)},
        {100000.0, 0.0},
        {-250000.0, 0.0},
        {1e-40, 0.0}, // subnormal in single precision
        {-0.0, 0.0},
        {infinity, 0.0},
        {-infinity, 0.0},
        {notANumber, 0.0},
        {1e39, 0.0}, // overflows single precision
    };

    for (const auto& c : cases)
    {
        const auto out = processFrame(processor, c.input, -c.input);
        EXPECT_TRUE(bitIdentical(out.left, c.expected)) << c.input << " -> " << out.left;
        EXPECT_TRUE(bitIdentical(out.right, c.expected == 0.0 ? 0.0 : -c.expected))
            << c.input << " -> " << out.right;
    }

    // Unrelated sides: the balance sums round in double, and the float entry gives the input back.
    const auto input = makeSignal<float>(2, 2048);
    EXPECT_TRUE(bitIdentical(process(processor, input), input));
}

TEST(AudioPath, OutputGainEndsAndMiddle)
{
    const struct
    {
        float value;
        double gain;
    } cases[] = {{0.0f, 0.5011872288195681}, {0.5f, 1.0}, {1.0f, 1.995262334108695}};

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, {{"dbOutput", c.value}});
        const auto out = processFrame(processor, 1.0, -1.0);
        EXPECT_EQ(out.left, c.gain) << c.value;
        EXPECT_EQ(out.right, -c.gain) << c.value;
    }
}

TEST(AudioPath, SoloPolarityAndBalanceTable)
{
    const double l = 0.25, r = -0.5;

    const struct
    {
        const char* name;
        Settings settings;
        double left, right;
    } cases[] = {
        {"no solo", {}, l, r},
        {"solo L", {{"dbSoloL", 1.0f}}, l, l},
        {"solo R", {{"dbSoloR", 1.0f}}, r, r},
        {"both solos swap", {{"dbSoloL", 1.0f}, {"dbSoloR", 1.0f}}, r, l},
        {"invert L", {{"dbInvertL", 1.0f}}, -l, r},
        {"invert R", {{"dbInvertR", 1.0f}}, l, -r},
        {"swap then invert both",
         {{"dbSoloL", 1.0f}, {"dbSoloR", 1.0f}, {"dbInvertL", 1.0f}, {"dbInvertR", 1.0f}},
         -r,
         -l},
        {"side 0 is mono", {{"dbSide", 0.0f}}, (l + r) / 2, (l + r) / 2},
        {"side 1 is side only", {{"dbSide", 1.0f}}, l - r, r - l},
        {"side 0.75: mid halved, side raised by half",
         {{"dbSide", 0.75f}},
         0.5 * (l + r) * 0.5 - (r - l) * 0.75,
         (r - l) * 0.75 + 0.5 * (l + r) * 0.5},
        {"host value between switch states counts by 0.5", {{"dbSoloL", 0.5f}, {"dbInvertR", 0.49f}}, l, l},
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, c.settings);
        const auto out = processFrame(processor, l, r);
        // The fader grid is single precision, so 0.75 arrives a few ulps off.
        EXPECT_NEAR(out.left, c.left, 1e-6) << c.name;
        EXPECT_NEAR(out.right, c.right, 1e-6) << c.name;
    }
}

TEST(AudioPath, AllModesOffPassesCleanedInputTimesGainIgnoringSoloPolarityAndBalance)
{
    VarnockAudioProcessor processor;
    prepare(processor, 2);
    applySettings(
        processor,
        {{"dbNormal", 0.0f}, {"dbSoloL", 1.0f}, {"dbInvertR", 1.0f}, {"dbSide", 0.1f}, {"dbOutput", 0.0f}});

    const auto out = processFrame(processor, 0.3, -0.6);
    EXPECT_EQ(out.left, static_cast<float>(0.3) * 0.5011872288195681);
    EXPECT_EQ(out.right, static_cast<float>(-0.6) * 0.5011872288195681);
}

TEST(AudioPath, BothTypesGiveTypeNResultWhileTypeAStateAdvances)
{
    VarnockAudioProcessor both, onlyA, onlyN;
    for (auto* p : {&both, &onlyA, &onlyN})
        prepare(*p, 2);
    applySettings(both, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}});
    applySettings(onlyA, typeA);
    applySettings(onlyN, typeN);

    const auto input = makeSignal<double>(2, 4096, 1.5);
    EXPECT_TRUE(bitIdentical(process(both, input), process(onlyN, input)));
    process(onlyA, input);

    EXPECT_EQ(SignalPathProbe::chainState(both, SignalPathProbe::Chain::typeA),
              SignalPathProbe::chainState(onlyA, SignalPathProbe::Chain::typeA));
}

TEST(AudioPath, NormalFreezesTheTypeChains)
{
    VarnockAudioProcessor processor;
    prepare(processor, 2);
    applySettings(processor, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}});
    process(processor, makeSignal<double>(2, 2048));
    const auto frozen = SignalPathProbe::allState(processor);

    applySettings(processor, {{"dbNormal", 1.0f}});
    process(processor, makeSignal<double>(2, 2048, 0.9, 7));
    EXPECT_EQ(SignalPathProbe::allState(processor), frozen);
}

TEST(AudioPath, SilenceThroughTheChainsCarriesTheSectionOffset)
{
    for (const auto& settings : {typeA, typeN})
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, settings);
        juce::AudioBuffer<double> silence(2, 256);
        silence.clear();
        const auto result = process(processor, silence);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
            {
                const double v = result.getSample(c, i);
                EXPECT_NE(v, 0.0);
                EXPECT_LT(std::abs(v), 1e-15); // the offset, through the sections' DC gain
            }
    }
}

TEST(AudioPath, ChainsLiftTheirBandsOnQuietSignals)
{
    // Quiet sines stay below the level stage's knee, so only the makeup gain and the filters act.
    const struct
    {
        Settings settings;
        double frequency, expectedDb;
    } cases[] = {
        {typeA, 8000.0, 0.3 + 0.4}, {typeA, 40.0, 0.3},          {typeN, 6000.0, 0.5 + 0.4},
        {typeN, 100.0, 0.5 + 1.0},  {typeN, 1200.0, 0.5 + 0.03},
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, c.settings);

        const int length = 48000;
        juce::AudioBuffer<double> sine(2, length);
        for (int i = 0; i < length; ++i)
        {
            const double v =
                0.01 * std::sin(2.0 * juce::MathConstants<double>::pi * c.frequency * i / 48000.0);
            sine.setSample(0, i, v);
            sine.setSample(1, i, v);
        }
        const auto out = process(processor, sine);
        const double gainDb = juce::Decibels::gainToDecibels(out.getRMSLevel(0, length / 2, length / 2) /
                                                             sine.getRMSLevel(0, length / 2, length / 2));
        EXPECT_NEAR(gainDb, c.expectedDb, 0.06) << c.frequency << " Hz";
    }
}

TEST(AudioPath, SingleChannelNormalTakesTheRightHandResult)
{
    // Both sides read the one channel and the right-hand write lands last: R' times the gain.
    const double x = 0.4;

    const struct
    {
        const char* name;
        Settings settings;
        float side;
        double (*factor)(double s);
    } cases[] = {
        {"plain, side below the middle", {}, 0.25f, [](double s) { return std::min(1.0, 2.0 * (1.0 - s)); }},
        {"plain, side above the middle", {}, 0.8f, [](double s) { return std::min(1.0, 2.0 * (1.0 - s)); }},
        {"invert L", {{"dbInvertL", 1.0f}}, 0.3f, [](double s) { return 2.0 * s; }},
        {"invert R", {{"dbInvertR", 1.0f}}, 0.3f, [](double s) { return -2.0 * s; }},
        {"invert both",
         {{"dbInvertL", 1.0f}, {"dbInvertR", 1.0f}},
         0.8f,
         [](double s) { return -std::min(1.0, 2.0 * (1.0 - s)); }},
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 1);
        applySettings(processor, c.settings);
        applySettings(processor, {{"dbSide", c.side}, {"dbOutput", 0.25f}});

        juce::AudioBuffer<double> buffer(1, 1);
        buffer.setSample(0, 0, x);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);

        const double gain = std::exp((0.25 * 12.0 - 6.0) / 20.0 * varnock::ln10Single);
        EXPECT_NEAR(buffer.getSample(0, 0), c.factor(c.side) * static_cast<float>(x) * gain, 1e-15) << c.name;
    }
}

TEST(AudioPath, SingleChannelChainsCarryTheLevelStageResult)
{
    // One channel is the left half of a stereo pair whose sides are equal.
    for (const auto& settings : {typeA, typeN})
    {
        VarnockAudioProcessor mono, stereo;
        prepare(mono, 1);
        prepare(stereo, 2);
        applySettings(mono, settings);
        applySettings(stereo, settings);

        const auto signal = makeSignal<double>(1, 4096, 2.0);
        juce::AudioBuffer<double> pair(2, 4096);
        pair.copyFrom(0, 0, signal, 0, 0, 4096);
        pair.copyFrom(1, 0, signal, 0, 0, 4096);

        const auto monoOut = process(mono, signal);
        const auto stereoOut = process(stereo, pair);
        bool anyChange = false;
        for (int i = 0; i < 4096; ++i)
        {
            EXPECT_EQ(monoOut.getSample(0, i), stereoOut.getSample(0, i)) << i;
            anyChange = anyChange || monoOut.getSample(0, i) != static_cast<float>(signal.getSample(0, i));
        }
        EXPECT_TRUE(anyChange);
    }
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

TEST(AudioPath, HostileInputsNeverLeaveNonFiniteOutputOrSubnormalState)
{
    const double hostile[] = {notANumber, infinity, -infinity, 1e-310, -1e-320, 1e5,
                              -1e5,       99999.0,  -99999.0,  1e300,  1e-39};
    const Settings modes[] = {
        {}, typeA, typeN, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}}, {{"dbNormal", 0.0f}}};

    for (const auto& mode : modes)
    {
        VarnockAudioProcessor processor;
        prepare(processor, 2);
        applySettings(processor, mode);
        applySettings(processor, {{"dbOutput", 1.0f}, {"dbSide", 1.0f}});

        juce::AudioBuffer<double> buffer(2, 512);
        juce::Random random(3);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, hostile[random.nextInt((int)std::size(hostile))]);

        const auto out = process(processor, buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                EXPECT_TRUE(std::isfinite(out.getSample(c, i)));

        for (double v : SignalPathProbe::allState(processor))
            EXPECT_TRUE(v == 0.0 || std::isnormal(v)) << v;
    }
}
