// varnock-render [--set ID=VALUE]... [--block N] IN.wav OUT.wav
//
// Renders IN through the plug-in's processor into OUT (32-bit float WAV, same rate and channels).
// VALUE is a parameter's 0..1 value as a host sends it (switches 0 or 1).

#include "ProductInfo.h"
#include "RenderJob.h"
#include "plugin/Parameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <unistd.h>

namespace
{
void printHelp()
{
    std::cout << "usage: varnock-render [--set ID=VALUE]... [--block N] IN OUT\n"
                 "Renders IN (WAV or AIFF, mono or stereo) through "
              << varnock::product::name
              << " into OUT (32-bit float WAV at IN's rate).\n\n"
                 "  --set ID=VALUE  a parameter's value from 0 to 1, as a host sends it\n"
                 "  --block N       the block length to process in (default 512)\n"
                 "  --help          show this and exit\n"
                 "  --version       show the version and exit\n\n"
                 "Parameters (switches take 0 or 1; dbOutput 0 is -6 dB, 0.5 is 0 dB, 1 is +6 dB):\n";
    for (const auto& spec : varnock::parameterTable)
        std::cout << "  " << spec.id << std::string(12 - std::string(spec.id).size(), ' ') << spec.name
                  << ", default " << spec.defaultValue << "\n";
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    if (arguments.contains("--help"))
    {
        printHelp();
        return 0;
    }
    if (arguments.contains("--version"))
    {
        std::cout << "varnock-render " << varnock::product::version << "\n";
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI framework;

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
