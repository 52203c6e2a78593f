// The process's resident memory as the kernel counts it, for the benchmarks' memory figures.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace norvex::bench {

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB; -1 when it is missing.
inline double statusMiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024;
    return -1;
}

inline double residentMiB()
{
    return statusMiB("VmRSS");
}

// The peak since the start or the last resetResidentPeak().
inline double peakResidentMiB()
{
    return statusMiB("VmHWM");
}

// Lets the peak of the resident set start again from what is resident now.
inline void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace norvex::bench
