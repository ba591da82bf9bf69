#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

/** One render: the command line, checked in full before anything is written. */
struct RenderJob
{
    struct Setting
    {
        juce::String parameterId;
        float value = 0.0f;
    };

    juce::File input;
    juce::File output;
    std::vector<Setting> settings;
    int blockSize = 512;

    /** Parses the arguments (without the program name). On failure returns nothing and sets error
        to a one-line message. Parameter IDs are checked later, against the processor. */
    static std::optional<RenderJob> parse(const juce::StringArray& arguments, juce::String& error);
};

/** Renders job.input through a fresh processor into job.output as 32-bit float WAV. The output is
    written next to its destination and moved into place only when complete. Returns an empty
    string on success, else a one-line error. */
juce::String render(const RenderJob& job, bool showProgress);
