// Runs the built varnock-render as a user runs it.
#pragma once

#include "WavFiles.h"

#include <juce_core/juce_core.h>

namespace testing_support
{
struct RendererRun
{
    int exitCode;
    juce::String output;
};

inline RendererRun runRenderer(const juce::StringArray& arguments)
{
    juce::StringArray command{VARNOCK_RENDER_TOOL};
    command.addArray(arguments);
    juce::ChildProcess process;
    if (!process.start(command))
        return {-1, "could not start"};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    return {static_cast<int>(process.getExitCode()), output};
}

/** What varnock-render made of a buffer, and at which rate it wrote it. */
struct RenderedAudio
{
    RendererRun run;
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

/** Renders `input` at `sampleRate` through varnock-render, as files in `folder`, with each setting
    (a parameter ID and its 0..1 value) given as --set and the further options first. */
template <typename Settings>
RenderedAudio renderThroughTool(const juce::File& folder, const juce::AudioBuffer<float>& input,
                                double sampleRate, const Settings& settings, juce::StringArray options = {})
{
    const auto in = folder.getChildFile("in.wav"), out = folder.getChildFile("out.wav");
    writeWav(in, input, sampleRate);
    out.deleteFile();
    for (const auto& [id, value] : settings)
        options.addArray({"--set", juce::String(id) + "=" + juce::String(value)});
    options.addArray({in.getFullPathName(), out.getFullPathName()});

    RenderedAudio rendered;
    rendered.run = runRenderer(options);
    rendered.audio = readAudio(out, &rendered.sampleRate);
    return rendered;
}
} // namespace testing_support
