// The framework's plug-in wrappers call this to create each instance. It lives in the plug-in's
// own target, so the programs that link the processor directly do not carry it.
#include "plugin/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnockAudioProcessor();
}
