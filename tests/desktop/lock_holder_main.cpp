// Lock-holder mode of the test binary (see lock_holder.h): started with CORVANE_LOCK_HOLDER set, the
// process takes the lock it names, reports on the inherited pipe, and keeps the lock until it is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/log.h"
#include "platform/desktop/instance_lock.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool takeLock(const std::string& kind) {
    if (kind == "instance") {
        corvane::setLogSink([](corvane::LogStream, std::string_view) {});
        static corvane::InstanceLock lock;  // held until the process is killed
        return lock.acquire() == corvane::InstanceLock::Outcome::acquired;
    }
    if (kind == "flock") {
        const int fd = open(environment("CORVANE_LOCK_HOLDER_PATH").c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    return false;
}

// Runs before the test framework's main when the binary is started as a lock holder.
const bool kLockHolderMode = [] {
    const std::string kind = environment("CORVANE_LOCK_HOLDER");
    if (kind.empty()) return false;
    const int report = std::atoi(environment("CORVANE_LOCK_HOLDER_FD").c_str());
    const char held = takeLock(kind) ? 1 : 0;
    [[maybe_unused]] const ssize_t n = write(report, &held, 1);
    close(report);
    if (held) {
        for (;;) pause();
    }
    std::_Exit(0);
}();

}  // namespace
