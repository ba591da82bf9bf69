// The level stage: curve, detector, coefficient cache and the gain floor.

#include "Numerics.h"
#include "ProcessorFixture.h"
#include "SignalPathProbe.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
constexpr double fs = 48000.0;

struct Result
{
    double left, right;
};

/** One call of the stage on a prepared processor, unity makeup, both channels alike unless told. */
Result compress(VarnockAudioProcessor& p, double left, double right, int kind = 0, double releaseMs = 3.0,
                double sampleRate = fs)
{
    Result r{left, right};
    p.Compress(kind, left, right, sampleRate, 1.0, &r.left, &r.right, releaseMs, false);
    return r;
}

double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

VarnockAudioProcessor& prepared(VarnockAudioProcessor& p)
{
    prepare(p, 2);
    return p;
}
} // namespace

TEST(LevelStage, CurveReductionTable)
{
    const struct
    {
        double levelDb, reductionDb;
    } table[] = {{-40.0, 0.0},      {-20.2, 0.0},     {-10.0, 0.4253559},
                 {-6.0, 0.8287554}, {0.0, 1.6837916}, {6.0, 2.8387530}};

    for (const auto& row : table)
    {
        VarnockAudioProcessor p;
        compress(prepared(p), fromDb(row.levelDb), fromDb(row.levelDb));
        const double level = static_cast<float>(row.levelDb);
        EXPECT_NEAR(level - SignalPathProbe::lastCurveL(p, 0), row.reductionDb, 5e-7) << row.levelDb;
    }
}

TEST(LevelStage, SteadyFullScaleSettlesOnTheCurve)
{
    VarnockAudioProcessor p;
    prepared(p);
    Result r{};
    for (int i = 0; i < 48000; ++i)
        r = compress(p, 1.0, 1.0);

    // Single-precision storage stops the smoother a few steps short of the exact value.
    EXPECT_NEAR(r.left, 0.8237784, 1e-6);
    EXPECT_EQ(r.left, r.right);
    EXPECT_NEAR(SignalPathProbe::smoothReductionL(p, 0), 1.6837916, 1e-5);
}

TEST(LevelStage, BelowTheKneeOnlyTheMakeupGainActs)
{
    for (double levelDb : {-20.106, -30.0, -90.0})
    {
        VarnockAudioProcessor p;
        prepared(p);
        const double x = fromDb(levelDb) / 1.0592537260240413; // the level counts after the makeup gain
        for (int i = 0; i < 1000; ++i)
        {
            double left = 0.0, right = 0.0;
            p.Compress(1, x, -x, fs, 1.0592537260240413, &left, &right, 1.0, false);
            ASSERT_EQ(left, x * 1.0592537260240413) << levelDb;
            ASSERT_EQ(right, -x * 1.0592537260240413) << levelDb;
        }
    }
}

TEST(LevelStage, GainFloorCapsTheReduction)
{
    const struct
    {
        double floorDb, expectedGain;
    } cases[] = {{0.0, 1.0}, {3.0, 1.0}, {-1.0, fromDb(-1.0)}};

    for (const auto& c : cases)
    {
        VarnockAudioProcessor p;
        prepared(p);
        SignalPathProbe::setGainFloorDb(p, c.floorDb);
        Result r{};
        for (int i = 0; i < 4800; ++i)
            r = compress(p, 2.0, 2.0);
        EXPECT_NEAR(r.left / 2.0, c.expectedGain, 1e-6) << c.floorDb;
    }

    VarnockAudioProcessor fresh;
    EXPECT_EQ(SignalPathProbe::gainFloorDb(fresh), -60.0);
}

TEST(LevelStage, NearThresholdRisingLevelUsesTheFastAttack)
{
    const double fastAttack = std::exp(-1000.0 / (fs + fs));
    const double normalAttack = std::exp(-1000.0 / fs);

    const struct
    {
        double levelDb;
        bool fast;
    } cases[] = {{-0.5, true}, {0.7, true}, {-1.05, false}, {0.85, false}, {3.0, false}};

    for (const auto& c : cases)
    {
        VarnockAudioProcessor p;
        prepared(p);
        const double x = fromDb(c.levelDb);
        compress(p, x, x); // the curve starts below its previous value (0 after prepare): never fast
        const double previous = SignalPathProbe::smoothReductionL(p, 0);
        const double peak = SignalPathProbe::peakReductionL(p, 0);
        compress(p, x, x); // same level: the curve has not fallen
        const double peakNow = SignalPathProbe::peakReductionL(p, 0);
        const double expectedFast = static_cast<float>(fastAttack * previous + (1.0 - fastAttack) * peakNow);
        const double expectedNormal =
            static_cast<float>(normalAttack * previous + (1.0 - normalAttack) * peakNow);
        ASSERT_NE(expectedFast, expectedNormal);
        EXPECT_EQ(SignalPathProbe::smoothReductionL(p, 0), c.fast ? expectedFast : expectedNormal)
            << c.levelDb;
        (void)peak;
    }

    // A falling curve inside the window keeps the normal attack.
    VarnockAudioProcessor p;
    prepared(p);
    compress(p, fromDb(0.5), fromDb(0.5));
    compress(p, fromDb(0.5), fromDb(0.5));
    const double previous = SignalPathProbe::smoothReductionL(p, 0);
    compress(p, fromDb(-0.5), fromDb(-0.5));
    const double peakNow = SignalPathProbe::peakReductionL(p, 0);
    EXPECT_EQ(SignalPathProbe::smoothReductionL(p, 0),
              static_cast<float>(normalAttack * previous + (1.0 - normalAttack) * peakNow));
}

TEST(LevelStage, PeakHoldsAtOnceAndReleasesWithTheCallersTime)
{
    for (const auto& [kind, releaseMs] : {std::pair{0, 3.0}, std::pair{1, 1.0}})
    {
        VarnockAudioProcessor p;
        prepared(p);

        // A step up to +40 dB, above the knee: the peak stage takes the whole target at once.
        compress(p, 100.0, 100.0, kind, releaseMs);
        EXPECT_NEAR(SignalPathProbe::peakReductionL(p, kind), 40.0 - 40.1 / 1.5 + 0.1, 1e-5);

        for (int i = 0; i < 4800; ++i)
            compress(p, 100.0, 100.0, kind, releaseMs);
        const double held = SignalPathProbe::peakReductionL(p, kind);
        const double smoothBefore = SignalPathProbe::smoothReductionL(p, kind);

        // A step down far below the knee: the peak falls with the release, the smoother lags it.
        const double release = std::exp(-1000.0 / (fs * releaseMs));
        double expected = held;
        for (int i = 0; i < 40; ++i)
        {
            compress(p, 1e-4, 1e-4, kind, releaseMs);
            expected *= release;
            EXPECT_NEAR(SignalPathProbe::peakReductionL(p, kind), expected, 1e-5 * held) << i;
        }
        EXPECT_GT(SignalPathProbe::smoothReductionL(p, kind), SignalPathProbe::peakReductionL(p, kind));
        EXPECT_LT(SignalPathProbe::smoothReductionL(p, kind), smoothBefore);
    }
}

TEST(LevelStage, SampleRateChangeRecomputesBothCoefficients)
{
    VarnockAudioProcessor p;
    prepared(p);
    compress(p, 0.5, 0.5, 0, 3.0, 48000.0);
    EXPECT_EQ(SignalPathProbe::attackCoeff(p), std::exp(-1000.0 / 48000.0));
    EXPECT_EQ(SignalPathProbe::releaseCoeff(p), std::exp(-1000.0 / (48000.0 * 3.0)));

    compress(p, 0.5, 0.5, 0, 3.0, 96000.0);
    EXPECT_EQ(SignalPathProbe::attackCoeff(p), std::exp(-1000.0 / 96000.0));
    EXPECT_EQ(SignalPathProbe::releaseCoeff(p), std::exp(-1000.0 / (96000.0 * 3.0)));

    compress(p, 0.5, 0.5, 1, 1.0, 96000.0);
    EXPECT_EQ(SignalPathProbe::releaseCoeff(p), std::exp(-1000.0 / 96000.0));
}

TEST(LevelStage, LinkedChannelsShareTheLargerReduction)
{
    VarnockAudioProcessor p;
    prepared(p);
    Result r{};
    for (int i = 0; i < 4800; ++i)
        r = compress(p, 2.0, 0.01); // loud left, quiet right
    EXPECT_NEAR(r.left / 2.0, r.right / 0.01, 1e-12);
    EXPECT_LT(r.right / 0.01, 0.8);
}

TEST(LevelStage, MakeupGainsAreTheirDecibelValues)
{
    EXPECT_EQ(varnock::decibelsToGain(0.3), 1.0351421671758307);
    EXPECT_EQ(varnock::decibelsToGain(0.5), 1.0592537260240413);
    EXPECT_EQ(varnock::decibelsToGain(-6.0), 0.5011872288195681);
}
