#pragma once

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{
/** Parameter values by ID, as a host would send them (normalised 0..1). */
using Settings = std::vector<std::pair<const char*, float>>;

/** A processor's parameter by the ID of its row in the parameter table. */
inline juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor, const juce::String& id)
{
    const auto spec = varnock::findSpec(id);
    return spec ? processor.getParameters()[static_cast<int>(spec->parameter)] : nullptr;
}

inline void applySettings(juce::AudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        findParameter(processor, id)->setValue(value);
}

/** A processor prepared for the given channel count, as a host sets it up. */
inline void prepare(VarnockAudioProcessor& processor, int channels, double sampleRate = 48000.0,
                    int blockSize = 512)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    processor.setBusesLayout(layout);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

/** Every mode, with the other controls moved away from their defaults. */
inline const Settings everyMode[] = {
    {{"dbSide", 0.7f}, {"dbOutput", 0.35f}, {"dbInvertL", 1.0f}},
    {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}},
    {{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}, {"dbSide", 0.2f}, {"dbSoloR", 1.0f}},
    {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}, {"dbOutput", 0.9f}},
    {{"dbNormal", 0.0f}, {"dbSoloL", 1.0f}},
    {{"dbEnable", 0.0f}, {"dbNormal", 0.0f}, {"dbTypeA", 1.0f}},
};

/** The first sample where two renders differ, as "channel:index", or empty when they are equal bit
    for bit. */
inline std::string firstDifference(const juce::AudioBuffer<float>& actual,
                                   const juce::AudioBuffer<float>& expected)
{
    if (actual.getNumChannels() != expected.getNumChannels() ||
        actual.getNumSamples() != expected.getNumSamples())
        return "different sizes";
    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            if (std::memcmp(actual.getReadPointer(c, i), expected.getReadPointer(c, i), sizeof(float)) != 0)
                return std::to_string(c) + ":" + std::to_string(i);
    return {};
}

/** Whether every sample of the buffer is a finite number. */
inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    return true;
}

/** A deterministic test signal: a few partials with a slow stereo movement, peaking near `peak`. */
template <typename Sample>
juce::AudioBuffer<Sample> makeSignal(int channels, int samples, double peak = 0.8, int seed = 1)
{
    juce::AudioBuffer<Sample> buffer(channels, samples);
    juce::Random random(seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double t = i / 48000.0;
            const double tone =
                0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * c) * t) +
                0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 7000.0 * t + c) +
                0.2 * (random.nextDouble() * 2.0 - 1.0);
            buffer.setSample(c, i, static_cast<Sample>(peak * tone * (0.6 + 0.4 * std::sin(t * 3.0 + c))));
        }
    return buffer;
}
} // namespace testing_support
