// Runs the built varnock-render as a user runs it.
#pragma once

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
} // namespace testing_support
