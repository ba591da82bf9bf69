// Operation order is part of the result: every stored value is rounded to single precision, so
// regrouping any sum here changes the output bits.
#include "SignalPath.h"

namespace varnock::dsp
{
void SignalPath::prepare(double sampleRate) noexcept
{
    typeA.prepare(sampleRate);
    typeN.prepare(sampleRate);
    for (auto& stage : levelStages)
        stage.reset();
}

void SignalPath::finishStretch(Stretch& stretch, int mode, int numSamples, double* left, double* right,
                               const BlockContext& block, double gain) noexcept
{
    const bool typeAOn = (mode & 2) != 0;
    const bool typeNOn = (mode & 4) != 0;

    // With both chains on, TYPE-N's result is the one kept; TYPE-A's state still advances.
    double filteredL[maxChunk], filteredR[maxChunk];
    if (typeAOn)
    {
        typeA.process(stretch.balancedL, stretch.balancedR, filteredL, filteredR, numSamples);
        levelStage(LevelStageKind::typeA)
            .process(filteredL, filteredR, stretch.pairL, stretch.pairR, numSamples, block.sampleRate,
                     typeALevel.makeupGain, typeALevel.releaseMs, block.singleChannel);
    }
    if (typeNOn)
    {
        typeN.process(stretch.balancedL, stretch.balancedR, filteredL, filteredR, numSamples);
        levelStage(LevelStageKind::typeN)
            .process(filteredL, filteredR, stretch.pairL, stretch.pairR, numSamples, block.sampleRate,
                     typeNLevel.makeupGain, typeNLevel.releaseMs, block.singleChannel);
    }

    // On a single channel both writes land on it and the right-hand one stays, except after the
    // level stage, whose single-channel result is the left one.
    const bool writeRight = !(block.singleChannel && (typeAOn || typeNOn));
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = stretch.pairL[i] * gain;
        if (writeRight)
            right[i] = stretch.pairR[i] * gain;
    }
}
} // namespace varnock::dsp
