#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

/** The console output, followed by a table of nanoseconds per frame and the ratio of each
    benchmark to the reference chain measured in the same run. A benchmark that reports the
    corePercentCounter is not per frame: the table shows its time per iteration, that share and,
    where it reports one, the paintPercentCounter share spent painting. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    static constexpr const char* corePercentCounter = "core_percent";
    static constexpr const char* paintPercentCounter = "paint_percent";

    RatioReporter(std::string referenceName, double framesPerIteration);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string reference;
    double frames;
    std::vector<std::pair<std::string, double>> nanosecondsPerFrame;

    struct CoreShare
    {
        std::string name;
        double milliseconds, corePercent;
        std::optional<double> paintPercent;
    };
    std::vector<CoreShare> coreShares;
};
