#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "platform/desktop/xdg_paths.h"
#include "platform/paths.h"

namespace corvane {
namespace fs = std::filesystem;
namespace {

int openLockFile(const fs::path& path, int flags) {
    // O_NOFOLLOW: in a shared /tmp a planted symlink must not redirect the pid write. O_NONBLOCK: a FIFO
    // planted there must not hang the start.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

fs::path tmpLockPath() {
    std::error_code error;
    fs::path tmp = fs::temp_directory_path(error);
    if (error || tmp.empty()) tmp = "/tmp";
    return tmp / ("corvane-" + std::to_string(::getuid()) + ".lock");
}

int flockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Whether some process holds an exclusive lock on the file at `path`. A probe on a descriptor of our own
// conflicts with any holder, this process included, so a file left by a crashed instance is free.
bool isLockedByAnyone(const fs::path& path) {
    int fd = openLockFile(path, O_RDONLY);
    if (fd < 0) return false;
    bool held = false;
    if (flockRetrying(fd, LOCK_SH | LOCK_NB) == 0) {
        flockRetrying(fd, LOCK_UN);
    } else {
        held = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return held;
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

// Held while an older data folder may be moved, from before the folder is settled until the data
// folder's lock file is made: a start that comes in between waits, then finds the folder settled. The
// file is removed on release; a start that opened it before is let in next and finds the move done, so
// a second file made meanwhile only lets starts in that have nothing left to move.
class DataHomeLock {
  public:
    explicit DataHomeLock(const fs::path& dataHome) : path_(dataHome / ".corvane-data-folder.lock") {
        if (const std::error_code error = createPrivateFolders(dataHome)) {
            logError(logAreas::app,
                     "cannot make the data home " + dataHome.string() + ": " + error.message());
            return;
        }
        fd_ = openLockFile(path_, O_RDWR | O_CREAT);
        if (fd_ < 0) {
            logError(logAreas::app, "cannot open " + path_.string() + ": " + std::strerror(errno) +
                                        "; settling the data folder without it");
            return;
        }
        // A holder only renames a folder and opens a file. One that does not let go (stopped, or on a
        // home that hangs) must not keep this start waiting: the rename alone never half-moves a folder.
        constexpr int kWaitMilliseconds = 5000;
        for (int waited = 0; flockRetrying(fd_, LOCK_EX | LOCK_NB) != 0; waited += 10) {
            if (errno != EWOULDBLOCK || waited >= kWaitMilliseconds) {
                logError(logAreas::app, "cannot lock " + path_.string() + ": " + std::strerror(errno) +
                                            "; settling the data folder without it");
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~DataHomeLock() {
        if (fd_ < 0) return;
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    DataHomeLock(const DataHomeLock&) = delete;
    DataHomeLock& operator=(const DataHomeLock&) = delete;

  private:
    fs::path path_;
    int fd_ = -1;
};

}  // namespace

InstanceLock::~InstanceLock() {
    // The files stay (removing one would race with a starting instance that already opened it); emptying
    // them keeps a reader from seeing our pid once the lock is gone. Failing that changes nothing that
    // matters: the lock itself goes with the descriptor.
    for (int fd : {fd_, dataFd_}) {
        if (fd < 0) continue;
        [[maybe_unused]] int emptied = ::ftruncate(fd, 0);
        ::close(fd);
    }
}

InstanceLock::Outcome InstanceLock::acquire() {
    if (fd_ >= 0) return Outcome::acquired;
    failure_.clear();
    // The data folder first: two instances writing one history lose clips, even when their runtime
    // folders differ. Without its lock nothing tells whether another instance writes that folder, so
    // none is taken then (the other locations cannot tell: a second session has its own).
    const fs::path dataLock = dataFolderLockPath();
    // Settled before the lock's file makes the current folder, else an older folder is never taken over.
    std::optional<DataHomeLock> settling;
    if (settleDataFolder_) {
        const fs::path dataHome = dataLock.parent_path().parent_path();
        std::error_code error;
        if (fs::exists(dataHome / kLegacyDataFolderName, error)) settling.emplace(dataHome);
        settleDataFolder_();
    }
    if (const std::error_code error = createPrivateFolders(dataLock.parent_path())) {
        failure_ =
            "cannot make the data folder for the instance lock " + dataLock.string() + ": " + error.message();
        return Outcome::dataFolderUnavailable;
    }
    // Anything but a regular file in the lock's place (a link, a FIFO, a folder) is moved aside as the
    // data files are: a lock that cannot be opened would let a second instance write the same history.
    OwnFile opened = openOwnRegularFile(dataLock, Date::systemNow(), "unusable");
    if (opened.movedAsideTo) {
        logLine(logAreas::app, "the instance lock " + dataLock.string() +
                                   " was not a regular file; kept it as " + opened.movedAsideTo->string() +
                                   " and made the lock anew");
    }
    const int dataFd = opened.fd;
    if (dataFd < 0) {
        failure_ = "the instance lock of the data folder: " + opened.reason;
        return Outcome::dataFolderUnavailable;
    }
    if (flockRetrying(dataFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(dataFd);
        return Outcome::heldByAnother;
    }
    // The data folder is ours now; whoever starts next finds it settled.
    settling.reset();
    const Outcome outcome = acquireAtSessionLocation();
    if (outcome != Outcome::acquired) {
        ::close(dataFd);
        return outcome;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(dataFd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(dataFd, pid.data(), pid.size(), 0);
    }
    dataFd_ = dataFd;
    return Outcome::acquired;
}

InstanceLock::Outcome InstanceLock::acquireAtSessionLocation() {
    const std::vector<fs::path> paths = lockPaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        int fd = openLockFile(paths[i], O_RDWR | O_CREAT);
        if (fd < 0) {
            const std::string reason = std::strerror(errno);
            logError(logAreas::app, "cannot open the instance lock " + paths[i].string() + ": " + reason +
                                        (i + 1 < paths.size() ? "; trying " + paths[i + 1].string() : ""));
            continue;
        }
        if (flockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return Outcome::heldByAnother;
        }
        // An instance that could not open the file we hold uses another location; whichever of the
        // two looks second sees the other and steps back.
        for (const auto& other : paths) {
            if (other != paths[i] && isLockedByAnyone(other)) {
                ::close(fd);
                return Outcome::heldByAnother;
            }
        }
        // Should this write fail we still hold the lock; only the pid another instance would report is
        // missing.
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        }
        fd_ = fd;
        heldPath_ = paths[i];
        return Outcome::acquired;
    }
    return Outcome::unavailable;
}

fs::path InstanceLock::dataFolderLockPath() {
    return XdgPaths().applicationSupportFolder() / kDataFolderName / "corvane.lock";
}

std::optional<std::int32_t> InstanceLock::holderPid() {
    std::vector<fs::path> paths{dataFolderLockPath()};
    for (const auto& path : lockPaths()) paths.push_back(path);
    for (const auto& path : paths) {
        if (!isLockedByAnyone(path)) continue;
        int fd = openLockFile(path, O_RDONLY);
        if (fd < 0) continue;
        // The holder writes its pid right after locking; give it a moment when we came in between.
        std::optional<std::int32_t> pid;
        for (int attempt = 0; attempt < 50 && !pid; ++attempt) {
            pid = readPid(fd);
            if (!pid) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(fd);
        if (pid) return pid;
    }
    return std::nullopt;
}

fs::path InstanceLock::lockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return fs::path(runtime) / "corvane.lock";
    return tmpLockPath();
}

std::vector<fs::path> InstanceLock::lockPaths() {
    std::vector<fs::path> paths{lockPath()};
    if (paths.front() != tmpLockPath()) paths.push_back(tmpLockPath());
    return paths;
}

}  // namespace corvane
