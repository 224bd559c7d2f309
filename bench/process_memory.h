// A process's resident memory as /proc reports it, for the benchmarks that report memory beside time.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace corvane::bench {

// A line of /proc/<pid>/status in MiB ("VmRSS", "VmHWM"); `pid` 0 is this process. -1 when it cannot be
// read.
inline double statusMiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/status");
    const std::string prefix = field + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    return -1;
}

inline double residentMiB(pid_t pid = 0) {
    return statusMiB(pid, "VmRSS");
}

// The largest resident size since the process started or since resetPeakResident.
inline double peakResidentMiB(pid_t pid = 0) {
    return statusMiB(pid, "VmHWM");
}

// Starts the process's peak resident size again from its current size.
inline void resetPeakResident(pid_t pid = 0) {
    std::ofstream("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/clear_refs") << "5";
}

}  // namespace corvane::bench
