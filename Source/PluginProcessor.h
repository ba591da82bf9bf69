#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's processor: ten parameters, the audio path and its saved state.

    The audio path runs in double precision. The single-precision entry converts each block
    through a buffer kept from prepareToPlay, so the audio thread never allocates. */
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

    /** The level stage: makeup gain, then a stereo-linked soft-knee compressor. `kind` selects the
        detector memory (0 TYPE-A, 1 TYPE-N). Writes the left result always and the right one only
        for two channels. */
    void Compress(int kind, double inL, double inR, double sampleRate, double makeupGain, double* outL,
                  double* outR, double releaseMs, bool singleChannel);

    /** Lowest gain the level stage may apply. No reduction the curve can produce reaches it. */
    static constexpr double defaultGainFloorDb = -60.0;

private:
    friend struct SignalPathProbe; // lets the tests look at the filter and detector state

    static constexpr int maxChannels = 2;
    static constexpr int maxSections = 7;
    using SectionArray = double[maxChannels][maxSections];

    // The audio path runs in pieces of at most this many samples, with its scratch on the stack.
    static constexpr int chunkSize = 64;

    void designSections(double sampleRate);

    // One filter section's coefficients and memory, held in locals while a chunk runs.
    struct Section;
    Section loadSection(int channel, int section) const noexcept;
    void storeSection(int channel, int section, const Section& state) noexcept;

    /** The TYPE-A and TYPE-N chains over up to chunkSize samples of the balanced signal; they
        overwrite `left` (and `right` for two channels) with their result. */
    void runTypeA(const double* midLeft, const double* midRight, double* left, double* right, int numSamples,
                  double sampleRate, bool singleChannel);
    void runTypeN(const double* midLeft, const double* midRight, double* left, double* right, int numSamples,
                  double sampleRate, bool singleChannel);

    /** Compress over a run of samples: the same results and state as one call per sample. */
    void compressBlock(int kind, const double* inL, const double* inR, double* outL, double* outR,
                       int numSamples, double sampleRate, double makeupGain, double releaseMs,
                       bool singleChannel) noexcept;

    /** The fast attack coefficient for a sample rate, computed once per rate. */
    double fastAttackFor(double sampleRate) noexcept;

    // Filter sections: [channel][section]; sections 0 (8 kHz), 1 (6 kHz) and 2 (100 Hz) are in use.
    SectionArray x1{}, x2{}, y1{}, y2{};
    SectionArray b0{}, b1{}, b2{}, a1{}, a2{};

    // Level stage, indexed by kind (0 TYPE-A, 1 TYPE-N; entry 2 unused).
    double gainFloorDb = defaultGainFloorDb;
    double smoothReductionL[3]{}, smoothReductionR[3]{};
    double peakReductionL[3]{}, peakReductionR[3]{};
    double lastCurveL[3]{}, lastCurveR[3]{};
    double cachedAttackMs = 0.0;
    double cachedReleaseMs = 0.0;
    double attackCoeff = 0.0;
    double releaseCoeff = 0.0;
    double cachedSampleRate = 0.0;
    double fastAttackCoeff = 0.0;
    std::uint64_t fastAttackKey = 0; // the bits of the sample rate fastAttackCoeff belongs to
    bool fastAttackValid = false;

    // The single-precision entry's conversion buffer, sized by prepareToPlay.
    juce::AudioBuffer<double> conversionBuffer;

public:
    juce::AudioParameterBool* enableParam = nullptr;
    juce::AudioParameterBool* normalParam = nullptr;
    juce::AudioParameterBool* typeAParam = nullptr;
    juce::AudioParameterBool* typeNParam = nullptr;
    juce::AudioParameterBool* soloLParam = nullptr;
    juce::AudioParameterBool* soloRParam = nullptr;
    juce::AudioParameterBool* invertLParam = nullptr;
    juce::AudioParameterBool* invertRParam = nullptr;
    juce::AudioParameterFloat* sideParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessor)
};
