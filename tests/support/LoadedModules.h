// Which shared objects the test process has mapped: a host must be able to unload a plug-in's
// binary completely.
#pragma once

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testing_support
{
/** A file's real path, the one the loader maps it under; empty when it does not exist. */
inline std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

/** Whether the binary at this real path is mapped into the process. */
inline bool isMapped(const std::string& binary)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= binary.size() &&
            line.compare(line.size() - binary.size(), binary.size(), binary) == 0)
            return true;
    return false;
}
} // namespace testing_support
