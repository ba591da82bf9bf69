// The level stage: a soft-knee curve (threshold -0.1 dB, knee 40.01 dB, ratio 1.5) feeding a smooth
// decoupled peak detector, linked across both channels.

#include "Numerics.h"
#include "PluginProcessor.h"

using varnock::flushToFloat;

namespace
{
constexpr double thresholdOffset = 0.10000000149011612; // 0.1 in single precision
constexpr double kneeWidth = 40.01;
constexpr double halfKnee = 20.005;
constexpr double twiceKnee = 80.02;
constexpr double ratio = 1.5;
constexpr double kneeSlope = 1.0 / ratio - 1.0;
constexpr float silenceLevelDb = -160.0f;
constexpr double fastAttackWindow = 1.8; // twice the overshoot, so ±0.9 dB around the threshold
constexpr double attackMs = 1.0;

double levelDb(double x) noexcept
{
    const float level = x == 0.0 ? silenceLevelDb : static_cast<float>(20.0 * std::log10(std::abs(x)));
    return flushToFloat(level);
}

/** The curve for one channel. Sets `fast` when the level sits in the window around the threshold
    and the curve has not fallen since the previous call. */
double curve(double level, double previousCurve, bool& fast) noexcept
{
    const double overshoot = level + thresholdOffset;

    if (overshoot + overshoot < -kneeWidth)
        return level;

    if (2.0 * std::abs(overshoot) <= kneeWidth)
    {
        const double bent = (overshoot + halfKnee);
        const double result = flushToFloat(((bent * kneeSlope) * bent) / twiceKnee + level);
        if (2.0 * std::abs(overshoot) <= fastAttackWindow && result >= previousCurve)
            fast = true;
        return result;
    }

    return flushToFloat(overshoot / ratio - thresholdOffset);
}

/** One detector channel: the peak stage jumps up at once and falls with the release; the smoother
    follows it with the attack. Returns the linear gain. */
double detect(double& peakReduction, double& smoothReduction, double target, double attack, double release,
              double gainFloorDb) noexcept
{
    const double previousPeak = flushToFloat(peakReduction);
    const double previousSmooth = flushToFloat(smoothReduction);

    double peak = release * previousPeak + (1.0 - release) * target;
    if (target > peak)
        peak = target;

    const double smooth = attack * previousSmooth + (1.0 - attack) * peak;
    peakReduction = flushToFloat(peak);
    const double smoothed = flushToFloat(smooth);
    smoothReduction = smoothed;

    const double exponent = gainFloorDb > -smoothed ? gainFloorDb / 20.0 : smoothed / -20.0;
    return std::min(1.0, std::exp(exponent * varnock::ln10Single));
}
} // namespace

void VarnockAudioProcessor::Compress(int kind, double inL, double inR, double sampleRate, double makeupGain,
                                     double* outL, double* outR, double releaseMs, bool singleChannel)
{
    const double previousSampleRate = cachedSampleRate;
    cachedSampleRate = sampleRate;

    if (cachedAttackMs != attackMs || previousSampleRate != sampleRate)
        attackCoeff = std::exp(-1000.0 / sampleRate);
    cachedAttackMs = attackMs;

    if (cachedReleaseMs != releaseMs || previousSampleRate != sampleRate)
        releaseCoeff = std::exp(-1000.0 / (sampleRate * releaseMs));
    cachedReleaseMs = releaseMs;

    double attack = attackCoeff;
    const double release = releaseCoeff;

    const double xL = inL * makeupGain;
    const double levelL = levelDb(xL);
    bool fast = false;
    const double curveL = curve(levelL, lastCurveL[kind], fast);
    const float reductionL = static_cast<float>(levelL - curveL);

    if (singleChannel)
    {
        // One channel: the reduction comes from the left side alone.
        if (fast)
            attack = std::exp(-1000.0 / (sampleRate + sampleRate));

        *outL = xL * detect(peakReductionL[kind], smoothReductionL[kind], reductionL, attack, release,
                            gainFloorDb);
        peakReductionR[kind] = smoothReductionR[kind] = 0.0;
        lastCurveL[kind] = curveL;
        lastCurveR[kind] = 0.0;
        return;
    }

    const double xR = inR * makeupGain;
    const double levelR = levelDb(xR);
    const double curveR = curve(levelR, lastCurveR[kind], fast);
    const float reductionR = static_cast<float>(levelR - curveR);

    if (fast)
        attack = std::exp(-1000.0 / (sampleRate + sampleRate));

    // A NaN on the left yields the right value.
    const double linked = reductionL > reductionR ? reductionL : reductionR;

    *outL = xL * detect(peakReductionL[kind], smoothReductionL[kind], linked, attack, release, gainFloorDb);
    *outR = xR * detect(peakReductionR[kind], smoothReductionR[kind], linked, attack, release, gainFloorDb);

    lastCurveL[kind] = curveL;
    lastCurveR[kind] = curveR;
}
