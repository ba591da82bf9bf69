// The audio path of the DSP core: the modes, the output gain, single channels and hostile input.

#include "SignalPathFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dsp_testing;

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

SampleControls bothTypes()
{
    auto c = typeAMode();
    c.typeN = true;
    return c;
}

double rms(const std::vector<double>& samples, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - from));
}
} // namespace

TEST(SignalPath, DisabledBlockIsUntouchedAndReadsNoControls)
{
    PathUnderTest path(typeAMode());
    auto warmUp = makeSignal(2048);
    path.process(warmUp); // give the chains some state
    const auto stateBefore = path.state();
    const auto readBefore = path.controls.readCount;

    path.block.enabled = false;
    auto signal = makeSignal(1024, 0.8, 5);
    signal.left[3] = notANumber;
    signal.right[4] = infinity;
    signal.left[5] = 1e-310;
    signal.right[6] = 3e5;
    const auto original = signal;

    EXPECT_TRUE(path.process(signal) == original);
    EXPECT_EQ(path.state(), stateBefore);
    EXPECT_EQ(path.controls.readCount, readBefore);
}

TEST(SignalPath, DefaultsPassTheCleanedInput)
{
    PathUnderTest path;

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
        const auto [left, right] = path.frame(c.input, -c.input);
        EXPECT_TRUE(bitIdentical(left, c.expected)) << c.input << " -> " << left;
        EXPECT_TRUE(bitIdentical(right, c.expected == 0.0 ? 0.0 : -c.expected)) << c.input << " -> " << right;
    }
}

TEST(SignalPath, OutputGainEndsAndMiddle)
{
    const struct
    {
        float value;
        double gain;
    } cases[] = {{0.0f, 0.5011872288195681}, {0.5f, 1.0}, {1.0f, 1.995262334108695}};

    for (const auto& c : cases)
    {
        PathUnderTest path;
        path.block.output = c.value;
        const auto [left, right] = path.frame(1.0, -1.0);
        EXPECT_EQ(left, c.gain) << c.value;
        EXPECT_EQ(right, -c.gain) << c.value;
    }
}

TEST(SignalPath, AllModesOffPassesCleanedInputTimesGainIgnoringSoloPolarityAndBalance)
{
    SampleControls controls;
    controls.normal = false;
    controls.soloL = true;
    controls.invertR = true;
    controls.side = 0.1f;
    PathUnderTest path(controls);
    path.block.output = 0.0f;

    const auto [left, right] = path.frame(0.3, -0.6);
    EXPECT_EQ(left, static_cast<float>(0.3) * 0.5011872288195681);
    EXPECT_EQ(right, static_cast<float>(-0.6) * 0.5011872288195681);
}

TEST(SignalPath, BothTypesGiveTypeNResultWhileTypeAStateAdvances)
{
    PathUnderTest both(bothTypes()), onlyA(typeAMode()), onlyN(typeNMode());

    const auto input = makeSignal(4096, 1.5);
    EXPECT_TRUE(both.processed(input) == onlyN.processed(input));
    onlyA.processed(input);

    EXPECT_EQ(both.chainState(LevelStageKind::typeA), onlyA.chainState(LevelStageKind::typeA));
}

TEST(SignalPath, NormalFreezesTheTypeChains)
{
    PathUnderTest path(bothTypes());
    path.processed(makeSignal(2048));
    const auto frozen = path.state();

    path.controls.value.normal = true;
    path.processed(makeSignal(2048, 0.9, 7));
    EXPECT_EQ(path.state(), frozen);
}

TEST(SignalPath, ModeChangesWithinABlockTakeEffectAtTheirSample)
{
    // The mode read for each sample decides that sample, wherever the block and chunk edges fall:
    // the same script through other block sizes gives the same bits.
    const auto script = [](long i) {
        return i % 300 < 120 ? typeAMode() : i % 300 < 200 ? normalMode() : bothTypes();
    };
    const auto input = makeSignal(3000, 1.2, 3);

    PathUnderTest reference;
    reference.controls.script = script;
    const auto expected = reference.processed(input, 1);

    for (const int blockSize : {7, 64, 65, 512, 3000})
    {
        PathUnderTest path;
        path.controls.script = script;
        EXPECT_TRUE(path.processed(input, blockSize) == expected) << blockSize;
    }
}

TEST(SignalPath, SilenceThroughTheChainsCarriesTheSectionOffset)
{
    for (const auto& mode : {typeAMode(), typeNMode()})
    {
        PathUnderTest path(mode);
        Signal silence(256);
        const auto result = path.processed(silence);
        for (const auto* channel : {&result.left, &result.right})
            for (double v : *channel)
            {
                EXPECT_NE(v, 0.0);
                EXPECT_LT(std::abs(v), 1e-15); // the offset, through the sections' DC gain
            }
    }
}

TEST(SignalPath, ChainsLiftTheirBandsOnQuietSignals)
{
    // Quiet sines stay below the level stage's knee, so only the makeup gain and the filters act.
    const struct
    {
        SampleControls mode;
        double frequency, expectedDb;
    } cases[] = {
        {typeAMode(), 8000.0, 0.3 + 0.4}, {typeAMode(), 40.0, 0.3},          {typeNMode(), 6000.0, 0.5 + 0.4},
        {typeNMode(), 100.0, 0.5 + 1.0},  {typeNMode(), 1200.0, 0.5 + 0.03},
    };

    for (const auto& c : cases)
    {
        PathUnderTest path(c.mode);
        const size_t length = 48000;
        Signal sine(length);
        for (size_t i = 0; i < length; ++i)
            sine.left[i] = sine.right[i] =
                0.01 * std::sin(2.0 * 3.141592653589793 * c.frequency * static_cast<double>(i) / 48000.0);
        const auto out = path.processed(sine);
        const double gainDb = 20.0 * std::log10(rms(out.left, length / 2) / rms(sine.left, length / 2));
        EXPECT_NEAR(gainDb, c.expectedDb, 0.06) << c.frequency << " Hz";
    }
}

TEST(SignalPath, SingleChannelNormalTakesTheRightHandResult)
{
    // Both sides read the one channel and the right-hand write lands last: R' times the gain.
    const double x = 0.4;

    const struct
    {
        const char* name;
        bool invertL, invertR;
        float side;
        double (*factor)(double s);
    } cases[] = {
        {"plain, side below the middle", false, false, 0.25f,
         [](double s) { return std::min(1.0, 2.0 * (1.0 - s)); }},
        {"plain, side above the middle", false, false, 0.8f,
         [](double s) { return std::min(1.0, 2.0 * (1.0 - s)); }},
        {"invert L", true, false, 0.3f, [](double s) { return 2.0 * s; }},
        {"invert R", false, true, 0.3f, [](double s) { return -2.0 * s; }},
        {"invert both", true, true, 0.8f, [](double s) { return -std::min(1.0, 2.0 * (1.0 - s)); }},
    };

    for (const auto& c : cases)
    {
        SampleControls controls;
        controls.invertL = c.invertL;
        controls.invertR = c.invertR;
        controls.side = c.side;
        PathUnderTest path(controls);
        path.block.output = 0.25f;

        Signal one(1, false);
        one.left[0] = x;
        path.process(one);

        const double gain = std::exp((0.25 * 12.0 - 6.0) / 20.0 * ln10Single);
        EXPECT_NEAR(one.left[0], c.factor(c.side) * static_cast<float>(x) * gain, 1e-15) << c.name;
    }
}

TEST(SignalPath, SingleChannelChainsCarryTheLevelStageResult)
{
    // One channel is the left half of a stereo pair whose sides are equal.
    for (const auto& mode : {typeAMode(), typeNMode()})
    {
        PathUnderTest mono(mode), stereo(mode);

        const auto signal = makeSignal(4096, 2.0, 1, false);
        Signal pair(4096);
        pair.left = pair.right = signal.left;

        const auto monoOut = mono.processed(signal);
        const auto stereoOut = stereo.processed(pair);
        bool anyChange = false;
        for (size_t i = 0; i < 4096; ++i)
        {
            EXPECT_EQ(monoOut.left[i], stereoOut.left[i]) << i;
            anyChange = anyChange || monoOut.left[i] != static_cast<float>(signal.left[i]);
        }
        EXPECT_TRUE(anyChange);
    }
}

TEST(SignalPath, HostileInputsNeverLeaveNonFiniteOutputOrSubnormalState)
{
    const double hostile[] = {notANumber, infinity, -infinity, 1e-310, -1e-320, 1e5,
                              -1e5,       99999.0,  -99999.0,  1e300,  1e-39};
    SampleControls allOff;
    allOff.normal = false;
    const SampleControls modes[] = {normalMode(), typeAMode(), typeNMode(), bothTypes(), allOff};

    for (auto mode : modes)
    {
        mode.side = 1.0f;
        PathUnderTest path(mode);
        path.block.output = 1.0f;

        Signal signal(512);
        std::mt19937 random(3);
        std::uniform_int_distribution<size_t> pick(0, std::size(hostile) - 1);
        for (auto* channel : {&signal.left, &signal.right})
            for (auto& v : *channel)
                v = hostile[pick(random)];

        const auto out = path.processed(signal);
        for (const auto* channel : {&out.left, &out.right})
            for (double v : *channel)
                EXPECT_TRUE(std::isfinite(v));

        for (double v : path.state())
            EXPECT_TRUE(v == 0.0 || std::isnormal(v)) << v;
    }
}
