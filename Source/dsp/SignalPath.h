// The audio path: per sample, clean-up, solo, polarity and the SIDE/MID balance, then NORMAL or the
// TYPE-A and TYPE-N chains (filters and level stage), then the output gain.
#pragma once

#include "FrameStep.h"
#include "LevelStage.h"
#include "TypeFilters.h"

#include <algorithm>

namespace varnock::dsp
{
/** The switch and fader values as they are read for one sample. */
struct SampleControls
{
    bool normal = true, typeA = false, typeN = false;
    bool soloL = false, soloR = false, invertL = false, invertR = false;
    float side = 0.5f; // SIDE/MID, 0..1
};

/** What holds for a whole block: the values read once per block and what the host gives. */
struct BlockContext
{
    double sampleRate = 0.0;
    bool enabled = true;
    float output = 0.5f;        // OUTPUT fader, 0..1
    bool singleChannel = false; // one channel: both sides read it and both writes land on it
};

/** The TYPE-A and TYPE-N chains' level-stage settings. */
struct ChainLevel
{
    double makeupGain;
    double releaseMs;
};

class SignalPath
{
public:
    /** TYPE-A: +0.3 dB makeup (exp(0.3/20 · ln 10)), 3 ms release. */
    static constexpr ChainLevel typeALevel{1.0351421671758307, 3.0};
    /** TYPE-N: +0.5 dB makeup, 1 ms release. */
    static constexpr ChainLevel typeNLevel{1.0592537260240413, 1.0};

    /** Input samples of this magnitude or more are taken as 0. */
    static constexpr double inputLimit = 100000.0;

    /** The path works through a block in stretches of at most this many samples, with its
        scratch on the stack. */
    static constexpr int maxChunk = 64;

    /** Clears every filter and detector memory and designs the sections for the sample rate. */
    void prepare(double sampleRate) noexcept;

    /** Processes a block in place. `right` is `left` again for a single channel. `readControls()`
        returns the controls for the next sample and is called once per sample, in order, as the
        sample is reached; with the block disabled, or empty, nothing is touched and nothing read.

        The per-sample reading is inline here, so a caller's reads cost no call; the chains run in
        the library over stretches of samples whose mode is the same. */
    template <typename ReadControls>
    void process(double* left, double* right, int numSamples, const BlockContext& block,
                 ReadControls&& readControls) noexcept;

    LevelStage& levelStage(LevelStageKind kind) noexcept { return levelStages[static_cast<int>(kind)]; }
    const LevelStage& levelStage(LevelStageKind kind) const noexcept
    {
        return levelStages[static_cast<int>(kind)];
    }
    const TypeAFilter& typeAFilter() const noexcept { return typeA; }
    const TypeNFilter& typeNFilter() const noexcept { return typeN; }

private:
    /** A stretch of samples with one mode: the balanced pair for the chains, and the pair each
        sample carries on (the chains start again from the cleaned input). */
    struct Stretch
    {
        double balancedL[maxChunk], balancedR[maxChunk], pairL[maxChunk], pairR[maxChunk];
    };

    /** The mode as one number: 0 NORMAL, else 1 plus 2 for TYPE-A and 4 for TYPE-N. */
    static int modeOf(const SampleControls& c) noexcept
    {
        return c.normal ? 0 : 1 + (c.typeA ? 2 : 0) + (c.typeN ? 4 : 0);
    }

    static void takeFrame(Stretch& stretch, int index, double left, double right, const SampleControls& c,
                          int mode) noexcept
    {
        const Frame cleaned{cleanSample(left, inputLimit), cleanSample(right, inputLimit)};
        const auto balanced = soloPolarityBalance(cleaned, c.soloL, c.soloR, c.invertL, c.invertR, c.side);
        stretch.balancedL[index] = balanced.left;
        stretch.balancedR[index] = balanced.right;
        stretch.pairL[index] = mode != 0 ? cleaned.left : balanced.left;
        stretch.pairR[index] = mode != 0 ? cleaned.right : balanced.right;
    }

    /** Runs the stretch's chains and writes its samples with the output gain. */
    void finishStretch(Stretch& stretch, int mode, int numSamples, double* left, double* right,
                       const BlockContext& block, double gain) noexcept;

    TypeAFilter typeA;
    TypeNFilter typeN;
    LevelStage levelStages[2];
};

template <typename ReadControls>
void SignalPath::process(double* left, double* right, int numSamples, const BlockContext& block,
                         ReadControls&& readControls) noexcept
{
    if (!block.enabled || numSamples <= 0)
        return;

    const double gain = outputGain(block.output);
    Stretch stretch;
    SampleControls controls;
    bool controlsPending = false; // read for the sample a mode change ended the last stretch at

    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        if (!controlsPending)
            controls = readControls();
        controlsPending = false;

        // A stretch ends where the mode read for a sample differs from its first sample's.
        const int available = std::min(maxChunk, numSamples - start);
        const int mode = modeOf(controls);
        for (length = 0;;)
        {
            takeFrame(stretch, length, left[start + length], right[start + length], controls, mode);
            if (++length == available)
                break;
            controls = readControls();
            if (modeOf(controls) != mode)
            {
                controlsPending = true;
                break;
            }
        }

        finishStretch(stretch, mode, length, left + start, right + start, block, gain);
    }
}
} // namespace varnock::dsp
