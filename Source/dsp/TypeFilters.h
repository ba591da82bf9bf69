// The filters of the two console modes, each a pair of channels fed from the balanced signal.
#pragma once

#include "Section.h"

namespace varnock::dsp
{
/** TYPE-A: widens the side part by a factor of 1.2, then lifts 8 kHz by 0.4 dB on each channel. */
class TypeAFilter
{
public:
    /** 8 kHz, +0.4 dB (V = 10^(0.4/20)), Q 1.1655432. */
    static constexpr SectionDesign lift{25132.741228718343, 1.0471286f, 1.1655432f};

    /** Designs the sections for the sample rate and clears their memory. */
    void prepare(double sampleRate) noexcept;

    /** Runs `numSamples` frames of the balanced pair into `outLeft` and `outRight`. */
    void process(const double* left, const double* right, double* outLeft, double* outRight,
                 int numSamples) noexcept;

    /** The section of channel 0 (left) or 1 (right). */
    const Section& section(int channel) const noexcept { return sections[channel]; }

private:
    Section sections[2];
};

/** TYPE-N: lifts 6 kHz by 0.4 dB, then 100 Hz by 1 dB, on each channel; no widening. */
class TypeNFilter
{
public:
    /** 6 kHz, +0.4 dB, Q 1.1655432. */
    static constexpr SectionDesign highLift{18849.55592153876, 1.0471286f, 1.1655432f};
    /** 100 Hz, +1 dB (V = 10^(1/20)), Q 2. */
    static constexpr SectionDesign lowLift{314.1592653589793, 1.1220185f, 2.0f};

    void prepare(double sampleRate) noexcept;

    void process(const double* left, const double* right, double* outLeft, double* outRight,
                 int numSamples) noexcept;

    /** The 6 kHz section of a channel, which runs first. */
    const Section& highSection(int channel) const noexcept { return high[channel]; }
    /** The 100 Hz section of a channel, which runs second. */
    const Section& lowSection(int channel) const noexcept { return low[channel]; }

private:
    Section high[2], low[2];
};
} // namespace varnock::dsp
