#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "ProductInfo.h"
#include "UpdateCheck.h"

#include <atomic>

namespace
{
std::atomic<int> liveInstances{0};

juce::AudioParameterBool* addBool(juce::AudioProcessor& processor, const char* id, const char* name,
                                  bool defaultOn)
{
    auto* parameter = new juce::AudioParameterBool(juce::ParameterID{id, 0}, name, defaultOn);
    processor.addParameter(parameter);
    return parameter;
}

juce::AudioParameterFloat* addFader(juce::AudioProcessor& processor, const char* id, const char* name)
{
    // Created with the framework's default step (0.01), which fixes the host text at two decimals;
    // the finer grid replaces it afterwards without changing that text.
    auto* parameter = new juce::AudioParameterFloat(juce::ParameterID{id, 0}, name, 0.0f, 1.0f, 0.5f);
    parameter->range = juce::NormalisableRange<float>(0.0f, 1.0f, 0.001f, 1.0f, false);
    processor.addParameter(parameter);
    return parameter;
}
} // namespace

VarnockAudioProcessor::VarnockAudioProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    enableParam = addBool(*this, "dbEnable", "Enable", true);
    normalParam = addBool(*this, "dbNormal", "Normal", true);
    typeAParam = addBool(*this, "dbTypeA", "Type A", false);
    typeNParam = addBool(*this, "dbTypeN", "Type N", false);
    soloLParam = addBool(*this, "dbSoloL", "Solo L", false);
    soloRParam = addBool(*this, "dbSoloR", "Solo R", false);
    invertLParam = addBool(*this, "dbInvertL", "Invert L", false);
    invertRParam = addBool(*this, "dbInvertR", "Invert R", false);
    sideParam = addFader(*this, "dbSide", "Side Mid");
    outputParam = addFader(*this, "dbOutput", "Attack"); // the OUTPUT fader's name, kept for hosts
    ++liveInstances;
}

VarnockAudioProcessor::~VarnockAudioProcessor()
{
    // Hosts may unload the module right after the last instance goes: give the update checks
    // that closed editors cancelled a moment to leave our code.
    if (--liveInstances == 0)
        UpdateCheck::waitForWorkers(2000);
}

const juce::String VarnockAudioProcessor::getName() const
{
    return varnock::product::name;
}

void VarnockAudioProcessor::releaseResources() {}

double VarnockAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VarnockAudioProcessor::acceptsMidi() const
{
    return false;
}

bool VarnockAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* VarnockAudioProcessor::createEditor()
{
    return new VarnockAudioProcessorEditor(*this);
}

bool VarnockAudioProcessor::hasEditor() const
{
    return true;
}

int VarnockAudioProcessor::getNumPrograms()
{
    return 1;
}

int VarnockAudioProcessor::getCurrentProgram()
{
    return 0;
}

void VarnockAudioProcessor::setCurrentProgram(int) {}

const juce::String VarnockAudioProcessor::getProgramName(int)
{
    // VST3 validators refuse a program list whose only program has no name.
    return "Default";
}

void VarnockAudioProcessor::changeProgramName(int, const juce::String&) {}

bool VarnockAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// Called by the framework's plug-in wrappers to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnockAudioProcessor();
}
