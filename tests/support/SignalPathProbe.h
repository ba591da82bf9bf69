#pragma once

#include "PluginProcessor.h"

#include <vector>

/** Reads (and, for the level stage's floor, sets) the processor's signal-path state, so tests can
    check what the audio path keeps between samples. */
struct SignalPathProbe
{
    enum class Chain
    {
        typeA,
        typeN
    };

    /** Every filter and detector value one chain keeps, in a fixed order. */
    static std::vector<double> chainState(const VarnockAudioProcessor& p, Chain chain)
    {
        std::vector<double> values;
        const int kind = chain == Chain::typeA ? 0 : 1;
        const std::vector<int> sections =
            chain == Chain::typeA ? std::vector<int>{0} : std::vector<int>{1, 2};

        for (int channel = 0; channel < 2; ++channel)
            for (int section : sections)
                for (const auto* state : {&p.x1, &p.x2, &p.y1, &p.y2})
                    values.push_back((*state)[channel][section]);

        for (const auto* state : {&p.smoothReductionL, &p.smoothReductionR, &p.peakReductionL,
                                  &p.peakReductionR, &p.lastCurveL, &p.lastCurveR})
            values.push_back((*state)[kind]);

        return values;
    }

    /** All values that persist between samples, both chains and the coefficient cache. */
    static std::vector<double> allState(const VarnockAudioProcessor& p)
    {
        auto values = chainState(p, Chain::typeA);
        const auto typeN = chainState(p, Chain::typeN);
        values.insert(values.end(), typeN.begin(), typeN.end());
        values.insert(values.end(), {p.cachedAttackMs, p.cachedReleaseMs, p.attackCoeff, p.releaseCoeff,
                                     p.cachedSampleRate});
        return values;
    }

    /** One section's coefficients for a channel: b0, b1, b2, a1, a2. */
    static std::vector<double> coefficients(const VarnockAudioProcessor& p, int channel, int section)
    {
        return {p.b0[channel][section], p.b1[channel][section], p.b2[channel][section],
                p.a1[channel][section], p.a2[channel][section]};
    }

    static double smoothReductionL(const VarnockAudioProcessor& p, int kind)
    {
        return p.smoothReductionL[kind];
    }
    static double peakReductionL(const VarnockAudioProcessor& p, int kind) { return p.peakReductionL[kind]; }
    static double lastCurveL(const VarnockAudioProcessor& p, int kind) { return p.lastCurveL[kind]; }
    static double attackCoeff(const VarnockAudioProcessor& p) { return p.attackCoeff; }
    static double releaseCoeff(const VarnockAudioProcessor& p) { return p.releaseCoeff; }
    static double gainFloorDb(const VarnockAudioProcessor& p) { return p.gainFloorDb; }
    static void setGainFloorDb(VarnockAudioProcessor& p, double floor) { p.gainFloorDb = floor; }
};
