// Every core of the machine kept busy by processes of the test's own, for as long as the object lives: a
// machine whose processors are all taken by other work. The loops end with the object, and with the
// test's process however it ends (a crash, a kill at the suite's time-out): each asks the kernel to kill
// it when its parent goes. A test that makes them runs alone (RUN_SERIAL), so that the tests beside it,
// which wait on the clock for their own processes, are not starved.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace corvane::testing {

class BusyLoops {
  public:
    // One loop a processor. Made on the test's own thread: the kernel kills the loops when the thread
    // that made them ends.
    BusyLoops() {
        const pid_t parent = ::getpid();
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Only what is safe in the child of a process with threads: system calls.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // A parent that went before the request was made is caught by its id.
                if (::getppid() != parent) ::_exit(0);
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1u;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyLoops() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    const std::vector<pid_t>& processes() const { return pids_; }

  private:
    std::vector<pid_t> pids_;
};

}  // namespace corvane::testing
