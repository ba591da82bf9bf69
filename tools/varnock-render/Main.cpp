// varnock-render [--set ID=VALUE]... [--block N] IN.wav OUT.wav
//
// Renders IN through the plug-in's processor into OUT (32-bit float WAV, same rate and channels).
// VALUE is a parameter's 0..1 value as a host sends it (switches 0 or 1).

#include "RenderJob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    juce::String error;
    const auto job = RenderJob::parse(arguments, error);

    if (job.has_value())
        error = render(*job, isatty(STDERR_FILENO) != 0);

    if (error.isNotEmpty())
    {
        std::cerr << "varnock-render: " << error << std::endl;
        return 1;
    }

    return 0;
}
