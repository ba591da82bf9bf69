// The filter sections' coefficients, against a derivation made outside the plug-in's code.

#include "Numerics.h"
#include "ProcessorFixture.h"
#include "SignalPathProbe.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct ExpectedSection
{
    double sampleRate;
    int section;
    double coefficients[5]; // b0, b1, b2, a1, a2
};

// Written by derive_section_coefficients.py, which follows the design steps with emulated
// single-precision rounding and the C library's tanf.
const ExpectedSection expectedSections[] = {
#include "SectionCoefficients.inc"
};

/** GCC 12.2 at -O2 and -O3 drops the narrowing here, in a copy of the step that forms a0, unless
    the rounding is kept from the optimiser. */
__attribute__((noinline)) void roundNeighbouringSums(const float* t, const float* k2, double* out)
{
    for (int i = 0; i < 2; ++i)
        out[i] = varnock::roundToSingle((static_cast<double>(t[i]) + 1.0) + k2[i]);
}
} // namespace

TEST(SectionDesign, CoefficientsEqualTheIndependentDerivation)
{
    for (const auto& expected : expectedSections)
    {
        VarnockAudioProcessor processor;
        testing_support::prepare(processor, 2, expected.sampleRate);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto actual = SignalPathProbe::coefficients(processor, channel, expected.section);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(std::memcmp(&actual[i], &expected.coefficients[i], sizeof(double)), 0)
                    << "rate " << expected.sampleRate << ", section " << expected.section << ", channel "
                    << channel << ", coefficient " << i << ": " << actual[i] << " instead of "
                    << expected.coefficients[i];
        }
    }
}

TEST(SectionDesign, RoundingToSingleSurvivesTheVectorizer)
{
    const float t[2] = {0.5f, 0.25f};
    const float k2[2] = {0.1f, 0.3f};
    double sums[2];
    roundNeighbouringSums(t, k2, sums);

    EXPECT_EQ(sums[0], static_cast<double>(1.6f)); // the double sum 1.6000000014901161, rounded
    EXPECT_EQ(sums[1], static_cast<double>(1.55f));
}
