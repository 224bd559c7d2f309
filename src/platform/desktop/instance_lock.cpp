#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace corvane {
namespace fs = std::filesystem;
namespace {

int openLockFile(int flags) {
    // O_NOFOLLOW: in a shared /tmp a planted symlink must not redirect the pid write.
    int fd;
    do {
        fd = ::open(InstanceLock::lockPath().c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int flockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::optional<std::int32_t> readPid(int fd) {
    char buffer[32];
    ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return std::nullopt;
    const char* end = buffer + n;
    while (end > buffer && (end[-1] == '\n' || end[-1] == ' ')) --end;
    std::int32_t pid = 0;
    auto [ptr, ec] = std::from_chars(buffer, end, pid);
    if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ < 0) return;
    // The file stays (removing it would race with a starting instance that already opened it); emptying
    // it keeps a reader from seeing our pid once the lock is gone. Failing that changes nothing that
    // matters: the lock itself goes with the descriptor.
    [[maybe_unused]] int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
}

bool InstanceLock::acquire() {
    if (fd_ >= 0) return true;
    int fd = openLockFile(O_RDWR | O_CREAT);
    if (fd < 0) return false;
    if (flockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Should this write fail we still hold the lock; only the pid another instance would report is missing.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

std::optional<std::int32_t> InstanceLock::holderPid() {
    int fd = openLockFile(O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::optional<std::int32_t> pid;
    // A probe on a descriptor of our own conflicts with any exclusive holder, this process included,
    // so a file left behind by a crashed instance reads as nobody.
    if (flockRetrying(fd, LOCK_SH | LOCK_NB) == 0) {
        flockRetrying(fd, LOCK_UN);
    } else if (errno == EWOULDBLOCK) {
        // The holder writes its pid right after locking; give it a moment when we came in between.
        for (int attempt = 0; attempt < 50 && !pid; ++attempt) {
            pid = readPid(fd);
            if (!pid) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ::close(fd);
    return pid;
}

fs::path InstanceLock::lockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return fs::path(runtime) / "corvane.lock";
    return fs::path("/tmp") / ("corvane-" + std::to_string(::getuid()) + ".lock");
}

}  // namespace corvane
