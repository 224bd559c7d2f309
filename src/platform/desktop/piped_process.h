// Running a program to completion with text on its standard input and its standard output collected:
// an argument vector (no shell reads it), a process group of its own, and that whole group killed when
// the caller cancels.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct PipedProcessResult {
    bool started = false;        // false: the program could not be started
    bool cancelled = false;      // the group was killed because `cancelled` was set
    bool timedOut = false;       // the group was killed at the deadline
    bool outputTooLong = false;  // the group was killed when its output passed the bound
    bool exitedNormally = false;
    int exitCode = -1;
    std::string output;  // standard output; standard error is discarded
    bool succeeded() const {
        return started && !cancelled && !timedOut && !outputTooLong && exitedNormally && exitCode == 0;
    }
};

struct PipedProcessOptions {
    // Variables set in the child's environment over the inherited ones ("LC_ALL=C.UTF-8").
    std::vector<std::string> environment;
    // Learns the group id once the child runs (its own pid); for tests that look at the group.
    std::function<void(pid_t)> started;
    // When set, the group is killed once this moment passes, as if cancelled.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // When set, the group is killed once its output grows past this many bytes.
    std::optional<std::size_t> maxOutput;
};

// What the desktop's child processes share.
// The strings' C pointers with the closing null that exec and spawn take; valid while `strings` is.
std::vector<char*> nullTerminatedPointers(std::vector<std::string>& strings);
void closeIfOpen(int& fd);
// After the child's standard descriptors are set up, every other descriptor is closed in it: those opened
// without close-on-exec by this process or inherited from whatever started it (a shell's, a terminal's)
// are none of the child's business.
void closeInheritedDescriptors(posix_spawn_file_actions_t& actions);
// Spawn attributes of a child: in process group `group` (0: a new one it leads), no signal blocked, and
// SIGPIPE back to its default, whatever this process does with them.
void initChildAttributes(posix_spawnattr_t& attributes, pid_t group);
// A write to a child that has ended must fail with EPIPE rather than end this process: SIGPIPE is held
// back on this thread for the write, and one it raised is taken before it is let through again.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size);

// The process's environment with `overrides` ("LC_ALL=C.UTF-8") set over the variables of their names.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

// Starts arguments[0] (looked up in $PATH unless it holds a slash), writes `input` to its standard input
// and closes it, and waits for it to end while reading its output. Once `cancelled` is set (checked
// every few milliseconds), the deadline passes or the output outgrows its bound, the child's whole
// process group is killed and reaped.
PipedProcessResult runPipedProcess(const std::vector<std::string>& arguments, const std::string& input,
                                   const std::atomic<bool>& cancelled,
                                   const PipedProcessOptions& options = {});

}  // namespace corvane
