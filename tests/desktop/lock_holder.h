// A process of its own that takes the single-instance lock (or any lock) and keeps it until killed, so
// a test can see how another holder is treated.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>

namespace corvane::testing {

// Forks a child that runs `takeLock` and then waits to be killed. Returns the child's pid once it has
// reported that it holds the lock; -1 when the fork failed or the child could not take it (that child
// is then gone already). The caller kills and reaps a holder.
inline pid_t forkLockHolder(const std::function<bool()>& takeLock) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(ready[0]);
        const char held = takeLock() ? 1 : 0;
        [[maybe_unused]] ssize_t n = write(ready[1], &held, 1);
        if (held) pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    const bool reported = read(ready[0], &held, 1) == 1;
    close(ready[0]);
    return reported && held ? child : -1;
}

}  // namespace corvane::testing
