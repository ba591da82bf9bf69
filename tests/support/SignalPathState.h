// What the audio path keeps between samples, read through its public interface.
#pragma once

#include "dsp/SignalPath.h"

#include <vector>

namespace testing_support
{
inline void appendSection(std::vector<double>& values, const varnock::dsp::Section& s)
{
    values.insert(values.end(), {s.x1, s.x2, s.y1, s.y2});
}

/** The values one chain keeps: its sections and its level stage's detector. */
inline std::vector<double> chainState(const varnock::dsp::SignalPath& path, varnock::dsp::LevelStageKind kind)
{
    using varnock::dsp::LevelStageKind;
    std::vector<double> values;
    for (int channel = 0; channel < 2; ++channel)
    {
        if (kind == LevelStageKind::typeA)
            appendSection(values, path.typeAFilter().section(channel));
        else
        {
            appendSection(values, path.typeNFilter().highSection(channel));
            appendSection(values, path.typeNFilter().lowSection(channel));
        }
    }
    const auto& d = path.levelStage(kind).getDetector();
    values.insert(values.end(), {d.smoothReductionL, d.smoothReductionR, d.peakReductionL, d.peakReductionR,
                                 d.lastCurveL, d.lastCurveR});
    return values;
}

/** Every value the path keeps between samples: both chains and the coefficient caches. */
inline std::vector<double> allState(const varnock::dsp::SignalPath& path)
{
    using varnock::dsp::LevelStageKind;
    std::vector<double> values;
    for (const auto kind : {LevelStageKind::typeA, LevelStageKind::typeN})
    {
        const auto chain = chainState(path, kind);
        values.insert(values.end(), chain.begin(), chain.end());
        const auto& c = path.levelStage(kind).getCoefficients();
        values.insert(values.end(), {c.cachedAttackMs, c.cachedReleaseMs, c.attackCoeff, c.releaseCoeff,
                                     c.cachedSampleRate});
    }
    return values;
}
} // namespace testing_support
