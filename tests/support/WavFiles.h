#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace testing_support
{
inline void writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                     int bitsPerSample = 32)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), sampleRate,
                            (unsigned)buffer.getNumChannels(), bitsPerSample, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

inline juce::AudioBuffer<float> readAudio(const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return buffer;
}
} // namespace testing_support
