#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

/** The console output, followed by a table of nanoseconds per frame and the ratio of each
    benchmark to the reference chain measured in the same run. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter(std::string referenceName, double framesPerIteration);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string reference;
    double frames;
    std::vector<std::pair<std::string, double>> nanosecondsPerFrame;
};
