#include "PluginEditor.h"

VarnockAudioProcessorEditor::VarnockAudioProcessorEditor(VarnockAudioProcessor& processorToEdit)
    : AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit)
{
    setSize(960, 512);
}

VarnockAudioProcessorEditor::~VarnockAudioProcessorEditor() = default;

void VarnockAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff2a2a2a));
}
