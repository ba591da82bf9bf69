#pragma once

#include "PluginProcessor.h"

/** The plug-in's window. */
class VarnockAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VarnockAudioProcessorEditor(VarnockAudioProcessor& processorToEdit);
    ~VarnockAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;

private:
    VarnockAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnockAudioProcessorEditor)
};
