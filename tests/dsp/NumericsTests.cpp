// The shared arithmetic: rounding to single precision that survives the optimiser, the flush to +0
// and the decibel laws.

#include "dsp/Numerics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace varnock::dsp;

namespace
{
/** GCC 12.2 at -O2 and -O3 drops the narrowing here, the step that forms a section's a0, unless
    the rounding is kept from the optimiser. */
__attribute__((noinline)) void roundNeighbouringSums(const float* t, const float* k2, double* out)
{
    for (int i = 0; i < 2; ++i)
        out[i] = roundToSingle((static_cast<double>(t[i]) + 1.0) + k2[i]);
}

bool bitIdentical(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(Numerics, RoundingToSingleSurvivesTheVectorizer)
{
    const float t[2] = {0.5f, 0.25f};
    const float k2[2] = {0.1f, 0.3f};
    double sums[2];
    roundNeighbouringSums(t, k2, sums);

    EXPECT_EQ(sums[0], static_cast<double>(1.6f)); // the double sum 1.6000000014901161, rounded
    EXPECT_EQ(sums[1], static_cast<double>(1.55f));
}

TEST(Numerics, FlushToFloatKeepsNormalSinglesOnly)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double input, expected;
    } cases[] = {
        {0.1, static_cast<float>(0.1)},
        {-1.0 / 3.0, static_cast<float>(-1.0 / 3.0)},
        {1.17549435e-38, 1.1754943508222875e-38}, // the smallest normal single
        {1e-40, 0.0},                             // subnormal in single precision
        {-0.0, 0.0},
        {1e39, 0.0}, // overflows single precision
        {-infinity, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(bitIdentical(flushToFloat(c.input), c.expected)) << c.input;
}

TEST(Numerics, OutputLawAndGains)
{
    EXPECT_EQ(outputGain(0.5f), 1.0);
    EXPECT_EQ(outputGain(0.0f), 0.5011872288195681);
    EXPECT_EQ(outputGain(1.0f), 1.995262334108695);
    EXPECT_EQ(outputDecibels(0.25f), -3.0f);
    EXPECT_EQ(decibelsToGain(-6.0), 0.5011872288195681);
}
