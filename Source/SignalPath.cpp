// The audio path: section design, the per-block and per-sample steps, the TYPE-A and TYPE-N chains.
// Operation order is part of the result: every stored value is rounded to single precision, so
// regrouping any sum here changes the output bits.

#include "Numerics.h"
#include "PluginProcessor.h"

using varnock::flushToFloat;
using varnock::roundToSingle;

namespace
{
struct SectionDesign
{
    double piTimesFrequency; // π·f in double
    float peakGain;          // V, linear
    float q;
};

// 8 kHz +0.4 dB (TYPE-A); 6 kHz +0.4 dB and 100 Hz +1 dB (TYPE-N).
constexpr SectionDesign sectionDesigns[] = {
    {25132.741228718343, 1.0471286f, 1.1655432f},
    {18849.55592153876, 1.0471286f, 1.1655432f},
    {314.1592653589793, 1.1220185f, 2.0f},
};

constexpr double sectionOffset = 9.999999682655225e-21; // 1e-20 in single precision
constexpr double inputLimit = 100000.0;

constexpr double typeAMakeup = 1.0351421671758307; // +0.3 dB
constexpr double typeAReleaseMs = 3.0;
constexpr double typeNMakeup = 1.0592537260240413; // +0.5 dB
constexpr double typeNReleaseMs = 1.0;

bool isOn(const juce::AudioParameterBool* parameter) noexcept
{
    return parameter->get(); // value >= 0.5; NaN counts as off
}

double cleanInput(double sample) noexcept
{
    const double cleaned = flushToFloat(sample);
    return std::abs(cleaned) >= inputLimit ? 0.0 : cleaned;
}
} // namespace

void VarnockAudioProcessor::designSections(double sampleRate)
{
    const float sampleRateSingle = roundToSingle(sampleRate);

    for (int section = 0; section < static_cast<int>(std::size(sectionDesigns)); ++section)
    {
        const auto& design = sectionDesigns[section];
        const float angle = roundToSingle(design.piTimesFrequency / static_cast<double>(sampleRateSingle));
        const float k = std::tan(angle);

        float t, u;
        if (design.q == 2.0f)
        {
            t = k * 0.5f;
            u = (k * design.peakGain) * 0.5f;
        }
        else
        {
            t = k / design.q;
            u = (k * design.peakGain) / design.q;
        }
        const float k2 = k * k;

        const double a0 = roundToSingle((static_cast<double>(t) + 1.0) + k2);
        const double numerator0 = (static_cast<double>(u) + 1.0) + k2;
        const double numerator1 = (k2 - 1.0) + (k2 - 1.0);
        const double numerator2 = (1.0 - u) + k2;
        const double denominator2 = (1.0 - t) + k2;

        for (int channel = 0; channel < maxChannels; ++channel)
        {
            b0[channel][section] = numerator0 / a0;
            b1[channel][section] = numerator1 / a0;
            b2[channel][section] = numerator2 / a0;
            a1[channel][section] = b1[channel][section];
            a2[channel][section] = denominator2 / a0;
        }
    }
}

void VarnockAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    for (auto* state : {&x1, &x2, &y1, &y2})
        for (auto& channel : *state)
            std::fill(std::begin(channel), std::end(channel), 0.0);

    for (auto* levelState :
         {&smoothReductionL, &smoothReductionR, &peakReductionL, &peakReductionR, &lastCurveL, &lastCurveR})
        std::fill(std::begin(*levelState), std::end(*levelState), 0.0);

    cachedAttackMs = cachedReleaseMs = attackCoeff = releaseCoeff = cachedSampleRate = 0.0;

    designSections(sampleRate);

    conversionBuffer.setSize(maxChannels, juce::jmax(1, maximumExpectedSamplesPerBlock));
}

void VarnockAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int capacity = conversionBuffer.getNumSamples();
    const int channels = juce::jmin(buffer.getNumChannels(), conversionBuffer.getNumChannels());
    const int total = buffer.getNumSamples();

    if (capacity == 0 || channels == 0)
        return; // not prepared: nothing to convert through

    // A host that sends more than it announced gets its block in pieces of the prepared size.
    for (int start = 0; start < total; start += capacity)
    {
        const int length = juce::jmin(capacity, total - start);
        double* channelData[maxChannels]{};

        for (int channel = 0; channel < channels; ++channel)
        {
            const float* source = buffer.getReadPointer(channel, start);
            channelData[channel] = conversionBuffer.getWritePointer(channel);
            std::copy(source, source + length, channelData[channel]);
        }

        juce::AudioBuffer<double> block(channelData, channels, length);
        processBlock(block, midi);

        for (int channel = 0; channel < channels; ++channel)
        {
            float* destination = buffer.getWritePointer(channel, start);
            const double* result = channelData[channel];
            for (int i = 0; i < length; ++i)
                destination[i] = static_cast<float>(result[i]);
        }
    }
}

void VarnockAudioProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const double sampleRate = getSampleRate();
    const int inputChannels = getTotalNumInputChannels();
    const int outputChannels = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = inputChannels; channel < juce::jmin(outputChannels, buffer.getNumChannels());
         ++channel)
        buffer.clear(channel, 0, numSamples);

    const double outputValue = outputParam->get();
    const double gain = std::exp(((outputValue * 12.0) + (-6.0)) / 20.0 * varnock::ln10Single);

    if (buffer.getNumChannels() == 0)
        return;

    const bool singleChannel = inputChannels < 2 || buffer.getNumChannels() < 2;
    double* left = buffer.getWritePointer(0);
    double* right = singleChannel ? left : buffer.getWritePointer(1);

    if (!isOn(enableParam) || numSamples == 0)
        return;

    double balancedL[chunkSize], balancedR[chunkSize], pairL[chunkSize], pairR[chunkSize];

    // The switches, the balance and the mode are read for every sample. The chains run over a
    // chunk of samples at a time, so a chunk ends where the mode read for a sample differs from
    // its first sample's; that sample is read again at the start of the next chunk.
    int n = 0;
    for (int start = 0; start < numSamples; start += n)
    {
        const int available = juce::jmin(chunkSize, numSamples - start);
        const bool chainsOn = !isOn(normalParam);
        const bool typeAOn = chainsOn && isOn(typeAParam);
        const bool typeNOn = chainsOn && isOn(typeNParam);
        const bool levelStageRan = typeAOn || typeNOn;

        for (n = 0; n < available; ++n)
        {
            if (n > 0)
            {
                const bool chainsNow = !isOn(normalParam);
                if (chainsNow != chainsOn ||
                    (chainsNow && (isOn(typeAParam) != typeAOn || isOn(typeNParam) != typeNOn)))
                    break;
            }

            const double l = cleanInput(left[start + n]);
            const double r = cleanInput(right[start + n]);

            const bool soloL = isOn(soloLParam);
            const bool soloR = isOn(soloRParam);
            double soloedL = soloR ? r : l;
            double soloedR = soloL ? l : r;

            if (isOn(invertLParam))
                soloedL = -soloedL;
            if (isOn(invertRParam))
                soloedR = -soloedR;

            const double side = sideParam->get();
            const double midGain = std::min(1.0, (1.0 - side) + (1.0 - side));
            const double sideGain = (side + side) * 0.5;
            const double mid = midGain * (soloedL + soloedR) * 0.5;
            const double difference = (soloedR - soloedL) * sideGain;
            balancedL[n] = mid - difference;
            balancedR[n] = difference + mid;

            pairL[n] = chainsOn ? l : balancedL[n];
            pairR[n] = chainsOn ? r : balancedR[n];
        }

        // With both chains on, TYPE-N's result is the one kept; TYPE-A's state still advances.
        if (typeAOn)
            runTypeA(balancedL, balancedR, pairL, pairR, n, sampleRate, singleChannel);
        if (typeNOn)
            runTypeN(balancedL, balancedR, pairL, pairR, n, sampleRate, singleChannel);

        for (int i = 0; i < n; ++i)
        {
            left[start + i] = pairL[i] * gain;

            // On a single channel both writes land on channel 0 and the right-hand one stays,
            // except after the level stage, whose single-channel result is the left one.
            if (!(singleChannel && levelStageRan))
                right[start + i] = pairR[i] * gain;
        }
    }
}

/** One filter section's coefficients and memory, held in locals while a chunk runs. */
struct VarnockAudioProcessor::Section
{
    double b0, b1, b2, a1, a2, x1, x2, y1, y2;

    /** `x` is always in single precision (flushed by the caller), and so is every output: the
        memory moves on without the rounding a general input would need, which changes nothing. */
    double run(double x) noexcept
    {
        double y = ((b0 * x + b1 * x1) + b2 * x2) - a1 * y1 - a2 * y2;
        y = flushToFloat(y + sectionOffset);

        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

VarnockAudioProcessor::Section VarnockAudioProcessor::loadSection(int c, int s) const noexcept
{
    return {b0[c][s], b1[c][s], b2[c][s], a1[c][s], a2[c][s], x1[c][s], x2[c][s], y1[c][s], y2[c][s]};
}

void VarnockAudioProcessor::storeSection(int c, int s, const Section& section) noexcept
{
    x1[c][s] = section.x1;
    x2[c][s] = section.x2;
    y1[c][s] = section.y1;
    y2[c][s] = section.y2;
}

void VarnockAudioProcessor::runTypeA(const double* midLeft, const double* midRight, double* left,
                                     double* right, int numSamples, double sampleRate, bool singleChannel)
{
    Section sectionL = loadSection(0, 0);
    Section sectionR = loadSection(1, 0);
    double filteredL[chunkSize], filteredR[chunkSize];

    for (int i = 0; i < numSamples; ++i)
    {
        const double mid = (midLeft[i] + midRight[i]) * 0.5;
        const double side = (midRight[i] - midLeft[i]) * 0.6; // widens the side part by 1.2
        const double a = flushToFloat(mid - side);
        const double b = flushToFloat(side + mid);

        filteredL[i] = sectionL.run(a);
        filteredR[i] = sectionR.run(b);
    }

    storeSection(0, 0, sectionL);
    storeSection(1, 0, sectionR);

    compressBlock(0, filteredL, filteredR, left, right, numSamples, sampleRate, typeAMakeup, typeAReleaseMs,
                  singleChannel);
}

void VarnockAudioProcessor::runTypeN(const double* midLeft, const double* midRight, double* left,
                                     double* right, int numSamples, double sampleRate, bool singleChannel)
{
    Section highL = loadSection(0, 1), lowL = loadSection(0, 2);
    Section highR = loadSection(1, 1), lowR = loadSection(1, 2);
    double filteredL[chunkSize], filteredR[chunkSize];

    for (int i = 0; i < numSamples; ++i)
    {
        const double mid = (midLeft[i] + midRight[i]) * 0.5;
        const double side = (midRight[i] - midLeft[i]) * 0.5;
        const double a = flushToFloat(mid - side);
        const double b = flushToFloat(side + mid);

        // A section's output is already in single precision: it feeds the next one as it is.
        filteredL[i] = lowL.run(highL.run(a));
        filteredR[i] = lowR.run(highR.run(b));
    }

    storeSection(0, 1, highL);
    storeSection(0, 2, lowL);
    storeSection(1, 1, highR);
    storeSection(1, 2, lowR);

    compressBlock(1, filteredL, filteredR, left, right, numSamples, sampleRate, typeNMakeup, typeNReleaseMs,
                  singleChannel);
}
