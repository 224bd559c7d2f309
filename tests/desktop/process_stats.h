// What another process has used so far, read from /proc: its CPU time and how often its main thread
// was woken up; a wait bounded by the processor time a process spends on it; and the bound its resident
// memory is held to in this build.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "wait_until.h"

namespace corvane::testing {

// User and system CPU time of the whole process, in seconds; nothing once it is gone.
inline std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name can hold spaces: the fields counted here start after its closing parenthesis.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until `done` holds while the process works towards it, and gives up once it has spent
// `processorSeconds` of processor time since the wait began (a runaway), or has gone. A busy machine makes
// the process slower on the clock, not costlier, so such a bound holds however busy the machine is. The
// time on the clock is bounded too, far beyond it, for a process that hangs without working.
inline bool waitWhileWorking(pid_t pid, const std::function<bool()>& done, double processorSeconds,
                             std::chrono::milliseconds clock = std::chrono::minutes(8)) {
    const auto start = cpuSeconds(pid);
    if (!start) return done();
    waitUntil(
        [&] {
            if (done()) return true;
            const auto now = cpuSeconds(pid);
            return !now || *now - *start > processorSeconds;
        },
        clock);
    return done();
}

// How many times the process's main thread was switched out, waiting or preempted: each is a wake-up.
inline std::optional<long long> mainThreadSwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    long long switches = 0;
    bool found = false;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            switches += std::stoll(line.substr(line.find(':') + 1));
            found = true;
        }
    }
    return found ? std::optional(switches) : std::nullopt;
}

// The largest resident size of the process, in MiB, since it started or since "5" was last written to
// its clear_refs; -1 when it cannot be read.
inline double peakResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TEST_UNDER_ASAN 1
#endif
#endif

// The bound, in MiB, on the resident memory of a corvane process that a test holds to `bound` MiB.
// Built with AddressSanitizer the same work takes more, by design of the sanitizer: shadow memory (an
// eighth of what the heap touches), the runtime's own tables (about 110 MiB measured for corvane), and
// a quarantine that keeps up to 256 MiB of freed blocks mapped so that a later use of them is caught.
// The bound grows by that cost there; every other build keeps the figure given.
constexpr double residentBoundMiB(double bound) {
#ifdef CORVANE_TEST_UNDER_ASAN
    return bound + bound / 8 + 256 + 128;
#else
    return bound;
#endif
}

}  // namespace corvane::testing
