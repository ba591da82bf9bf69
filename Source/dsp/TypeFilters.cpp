// Operation order is part of the result: every stored value is rounded to single precision, so
// regrouping any sum here changes the output bits.
#include "TypeFilters.h"

namespace varnock::dsp
{
namespace
{
void prepareSections(Section (&sections)[2], const SectionDesign& design, double sampleRate) noexcept
{
    const auto coefficients = designSection(design, sampleRate);
    for (auto& section : sections)
    {
        section.setCoefficients(coefficients);
        section.reset();
    }
}

/** The mid and side parts of a balanced frame, the side scaled by `sideScale`, recombined and
    rounded to single precision for the sections. */
struct Recombined
{
    double left, right;
};

inline Recombined recombine(double left, double right, double sideScale) noexcept
{
    const double mid = (left + right) * 0.5;
    const double side = (right - left) * sideScale;
    return {flushToFloat(mid - side), flushToFloat(side + mid)};
}
} // namespace

void TypeAFilter::prepare(double sampleRate) noexcept
{
    prepareSections(sections, lift, sampleRate);
}

void TypeAFilter::process(const double* left, const double* right, double* outLeft, double* outRight,
                          int numSamples) noexcept
{
    Section sectionL = sections[0], sectionR = sections[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto pair = recombine(left[i], right[i], 0.6); // widens the side part by 1.2
        outLeft[i] = sectionL.process(pair.left);
        outRight[i] = sectionR.process(pair.right);
    }

    sections[0] = sectionL;
    sections[1] = sectionR;
}

void TypeNFilter::prepare(double sampleRate) noexcept
{
    prepareSections(high, highLift, sampleRate);
    prepareSections(low, lowLift, sampleRate);
}

void TypeNFilter::process(const double* left, const double* right, double* outLeft, double* outRight,
                          int numSamples) noexcept
{
    Section highL = high[0], lowL = low[0], highR = high[1], lowR = low[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto pair = recombine(left[i], right[i], 0.5);
        // A section's output is already in single precision: it feeds the next one as it is.
        outLeft[i] = lowL.process(highL.process(pair.left));
        outRight[i] = lowR.process(highR.process(pair.right));
    }

    high[0] = highL;
    low[0] = lowL;
    high[1] = highR;
    low[1] = lowR;
}
} // namespace varnock::dsp
