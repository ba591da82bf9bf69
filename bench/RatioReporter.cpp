#include "RatioReporter.h"

#include <cstdio>

RatioReporter::RatioReporter(std::string referenceName, double framesPerIteration)
    : reference(std::move(referenceName)), frames(framesPerIteration)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            nanosecondsPerFrame.emplace_back(run.benchmark_name(),
                                             run.GetAdjustedCPUTime() * 1e9 /
                                                 benchmark::GetTimeUnitMultiplier(run.time_unit) / frames);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();

    double referenceNs = 0.0;
    for (const auto& [name, ns] : nanosecondsPerFrame)
        if (name == reference)
            referenceNs = ns;

    std::printf("\n| benchmark | ns per frame | ratio to %s |\n|---|---:|---:|\n", reference.c_str());
    for (const auto& [name, ns] : nanosecondsPerFrame)
    {
        if (referenceNs > 0.0)
            std::printf("| %s | %.2f | %.2f |\n", name.c_str(), ns, ns / referenceNs);
        else
            std::printf("| %s | %.2f | - |\n", name.c_str(), ns);
    }
}
