// What the kernel says of the threads of a few processes of ours: how long they have waited, ready to run,
// for a processor that other work held, and whether one of them is running or ready to run right now.
// Together they tell a process that waits on something from one that a busy machine only slows.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <vector>

namespace corvane {

struct ProcessActivity {
    // The time the threads have spent ready to run without a processor since they started, from the
    // scheduler's statistics (zero where the kernel keeps none). A wait is counted there only once it has
    // ended, when the thread gets its processor: see `runnable`.
    std::chrono::nanoseconds processorWait{0};
    // Whether a thread is on a processor or ready to run, its present wait not yet counted.
    bool runnable = false;
};

// The activity of every thread of `processes` (processes that have ended are left out). Each thread's
// state is read before its statistics, so a thread seen waiting for something has its earlier waits for a
// processor counted.
ProcessActivity processActivity(const std::vector<pid_t>& processes);

}  // namespace corvane
