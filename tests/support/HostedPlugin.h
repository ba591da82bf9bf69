#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testing_support
{
/** The built Varnock.vst3, loaded through the framework's VST3 hosting as a DAW would. */
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin(double sampleRate = 48000.0,
                                                                  int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, VARNOCK_VST3_BUNDLE);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
}

inline juce::PluginDescription describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, VARNOCK_VST3_BUNDLE);
    return types.isEmpty() ? juce::PluginDescription{} : *types[0];
}
} // namespace testing_support
