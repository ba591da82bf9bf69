// The plug-in's processor: the ten parameters, the audio path and the saved state, behind the
// framework's processor interface. The audio path itself is the DSP core's (Source/dsp).
#pragma once

#include "dsp/SignalPath.h"
#include "plugin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VarnockAudioProcessor : public juce::AudioProcessor
{
public:
    VarnockAudioProcessor();
    ~VarnockAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** The level stage of `kind` (0 TYPE-A, 1 TYPE-N; any other kind does nothing): makeup gain,
        then the stereo-linked soft-knee compressor, one frame. Writes the left result always and
        the right one only for two channels. */
    void Compress(int kind, double inL, double inR, double sampleRate, double makeupGain, double* outL,
                  double* outR, double releaseMs, bool singleChannel);

    /** The handle of a switch (the first eight parameters of the table). */
    juce::AudioParameterBool& switchParameter(varnock::Parameter parameter) const;

    /** The audio path and the state it keeps between samples. */
    const varnock::dsp::SignalPath& getSignalPath() const noexcept { return signalPath; }

private:
    varnock::dsp::SignalPath signalPath;

    // The single-precision entry's conversion buffer, sized by prepareToPlay.
    juce::AudioBuffer<double> conversionBuffer;

public:
    // Each created from its row of the parameter table and owned by the base class.
    juce::AudioParameterBool* const enableParam;
    juce::AudioParameterBool* const normalParam;
    juce::AudioParameterBool* const typeAParam;
    juce::AudioParameterBool* const typeNParam;
    juce::AudioParameterBool* const soloLParam;
    juce::AudioParameterBool* const soloRParam;
    juce::AudioParameterBool* const invertLParam;
    juce::AudioParameterBool* const invertRParam;
    juce::AudioParameterFloat* const sideParam;
    juce::AudioParameterFloat* const outputParam;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessor)
};
