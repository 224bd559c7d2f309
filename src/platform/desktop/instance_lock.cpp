#include "platform/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "platform/desktop/xdg_paths.h"
#include "platform/paths.h"

namespace corvane {
namespace fs = std::filesystem;
namespace {

// The lock files Corvane makes belong to the user, have one name and hold nothing or a holder's pid; a
// file with a second name (a hard link to the user's notes), one that holds anything else, or another
// user's, found in a lock's place, is never written, emptied or removed.
enum class LockFileKind {
    ours,          // a lock file as Corvane makes them: it may be locked, written and emptied
    anotherUsers,  // another user's: left where and as it is
    secondName,    // more than one name: writing it would write the file of its other names
    notALock,      // not a regular file, or it holds something other than a pid
};

// A pid and a newline, with room to spare; a bigger file is something else.
constexpr std::size_t kLargestLockContent = 32;

// The pid a lock file holds; nothing when it holds none.
std::optional<std::int32_t> readLockPid(int fd) {
    char buffer[kLargestLockContent];
    ssize_t n;
    do {
        n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    const char* end = buffer + n;
    while (end > buffer && (end[-1] == '\n' || end[-1] == ' ')) --end;
    std::int32_t pid = 0;
    auto [ptr, ec] = std::from_chars(buffer, end, pid);
    if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
    return pid;
}

// What the file open at `fd` is, looked at on the descriptor itself: whatever is put at its path
// meanwhile changes nothing.
LockFileKind lockFileKind(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return LockFileKind::notALock;
    // First: another user's file is left alone whatever it is.
    if (info.st_uid != ::geteuid()) return LockFileKind::anotherUsers;
    if (!S_ISREG(info.st_mode)) return LockFileKind::notALock;
    if (info.st_nlink > 1) return LockFileKind::secondName;
    // A holder writes its pid right after emptying the file: empty is a lock too.
    if (info.st_size == 0) return LockFileKind::ours;
    if (static_cast<std::uintmax_t>(info.st_size) >= kLargestLockContent || !readLockPid(fd))
        return LockFileKind::notALock;
    return LockFileKind::ours;
}

// Why a file of that kind is not used as a lock, ready for a log line.
std::string whyNotALock(LockFileKind kind) {
    switch (kind) {
        case LockFileKind::ours:
            return "it is a lock file";
        case LockFileKind::anotherUsers:
            return "it belongs to another user";
        case LockFileKind::secondName:
            return "it has a second name (a hard link), which would be written too";
        case LockFileKind::notALock:
            return "it holds something other than a pid";
    }
    return {};
}

// Whether `path` names the file open at `fd`.
bool namesOpenFile(const fs::path& path, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Moves the file open at `fd` aside (as "<name>.unusable-<timestamp>" beside it, what it holds left as it
// is) when `path` still names it. Nothing when it was not moved: `movedNothing` then says whether `path`
// names another file (or none) now; otherwise the move failed, and errno says why.
std::optional<fs::path> moveLockAside(const fs::path& path, int fd, Date now, bool& movedNothing) {
    movedNothing = !namesOpenFile(path, fd);
    if (movedNothing) return std::nullopt;
    auto aside = moveAside(path, now, "unusable");
    // Gone meanwhile: nothing was there to move.
    if (!aside && errno == ENOENT) movedNothing = true;
    return aside;
}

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
// Another user's file is no lock of ours, whoever holds it: in a shared temporary folder anyone can put
// one at our name.
bool isLockedByAnyone(const fs::path& path) {
    int fd = openLockFile(path, O_RDONLY);
    if (fd < 0) return false;
    bool held = false;
    if (lockFileKind(fd) != LockFileKind::anotherUsers) {
        if (flockRetrying(fd, LOCK_SH | LOCK_NB) == 0) {
            flockRetrying(fd, LOCK_UN);
        } else {
            held = errno == EWOULDBLOCK;
        }
    }
    ::close(fd);
    return held;
}

// The line that says a file in a lock's place was kept aside, untouched, and the lock made anew; `what`
// names the lock ("the instance lock").
void logLockKeptAside(std::string_view what, const fs::path& path, LockFileKind kind, const fs::path& aside) {
    logLine(logAreas::app, std::string(what) + " " + path.string() + " was not a lock file of Corvane's (" +
                               whyNotALock(kind) + "); kept it as " + aside.string() +
                               " as it was and made the lock anew");
}

// How many times a file that is no lock of ours is moved out of a lock's place before giving up: another
// program may keep putting one there.
constexpr int kLockRounds = 3;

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
        for (int round = 0; round < kLockRounds; ++round) {
            const int fd = openLockFile(path_, O_RDWR | O_CREAT);
            if (fd < 0) {
                logError(logAreas::app, "cannot open " + path_.string() + ": " + std::strerror(errno) +
                                            "; settling the data folder without it");
                return;
            }
            if (!waitForLock(fd)) return;
            // The file is removed on release: only one of ours, never a file put there (the user's, or
            // a second name of one).
            const LockFileKind kind = lockFileKind(fd);
            if (kind == LockFileKind::ours) {
                fd_ = fd;
                return;
            }
            bool movedNothing = false;
            const auto aside = kind == LockFileKind::anotherUsers
                                   ? std::nullopt
                                   : moveLockAside(path_, fd, Date::systemNow(), movedNothing);
            const std::string reason = std::strerror(errno);
            ::close(fd);
            if (aside) {
                logLockKeptAside("the lock of the data home", path_, kind, *aside);
            } else if (!movedNothing) {
                logError(logAreas::app, "left " + path_.string() + " as it is: " + whyNotALock(kind) +
                                            (kind == LockFileKind::anotherUsers ? "" : " (" + reason + ")") +
                                            "; settling the data folder without it");
                return;
            }
        }
        logError(logAreas::app, "something other than a lock file keeps being put at " + path_.string() +
                                    "; settling the data folder without it");
    }
    ~DataHomeLock() {
        if (fd_ < 0) return;
        // Only while the name is still that of our file: one put in its place is not ours to remove.
        if (namesOpenFile(path_, fd_)) ::unlink(path_.c_str());
        ::close(fd_);
    }
    DataHomeLock(const DataHomeLock&) = delete;
    DataHomeLock& operator=(const DataHomeLock&) = delete;

  private:
    // Locks `fd`, waiting a while for a holder; closes it and says why when the lock is not had.
    bool waitForLock(int fd) const {
        // A holder only renames a folder and opens a file. One that does not let go (stopped, or on a
        // home that hangs) must not keep this start waiting: the rename alone never half-moves a folder.
        constexpr int kWaitMilliseconds = 5000;
        for (int waited = 0; flockRetrying(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
            if (errno != EWOULDBLOCK || waited >= kWaitMilliseconds) {
                logError(logAreas::app, "cannot lock " + path_.string() + ": " + std::strerror(errno) +
                                            "; settling the data folder without it");
                ::close(fd);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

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
    const int dataFd = openDataFolderLock(dataLock);
    if (dataFd == kHeldByAnother) return Outcome::heldByAnother;
    if (dataFd < 0) return Outcome::dataFolderUnavailable;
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

int InstanceLock::openDataFolderLock(const fs::path& dataLock) {
    for (int round = 0; round < kLockRounds; ++round) {
        // Anything but a regular file in the lock's place (a link, a FIFO, a folder) is moved aside as
        // the data files are: a lock that cannot be opened would let a second instance write the same
        // history.
        const Date now = Date::systemNow();
        OwnFile opened = openOwnRegularFile(dataLock, now, "unusable");
        if (opened.movedAsideTo) {
            logLine(logAreas::app, "the instance lock " + dataLock.string() +
                                       " was not a regular file; kept it as " +
                                       opened.movedAsideTo->string() + " and made the lock anew");
        }
        const int fd = opened.fd;
        if (fd < 0) {
            failure_ = "the instance lock of the data folder: " + opened.reason;
            return -1;
        }
        // Locked before it is looked at: a holder (an older version took any file) keeps us out, and
        // the file is not moved from under it.
        if (flockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return kHeldByAnother;
        }
        // A regular file that is not one of ours (a second name of the user's file, a file of the
        // user's put there) is kept aside as it is, never written: the pid and the quit's emptying would
        // go into it.
        const LockFileKind kind = lockFileKind(fd);
        if (kind == LockFileKind::ours) return fd;
        bool movedNothing = false;
        const auto aside = kind == LockFileKind::anotherUsers
                               ? std::nullopt
                               : moveLockAside(dataLock, fd, now, movedNothing);
        const std::string reason = std::strerror(errno);
        ::close(fd);
        if (aside) {
            logLockKeptAside("the instance lock", dataLock, kind, *aside);
        } else if (!movedNothing) {
            failure_ =
                "the instance lock of the data folder " + dataLock.string() +
                " is left as it is: " + whyNotALock(kind) +
                (kind == LockFileKind::anotherUsers ? "" : ", and it cannot be moved aside (" + reason + ")");
            return -1;
        }
    }
    failure_ = "the instance lock of the data folder: something other than a lock file keeps being put at " +
               dataLock.string();
    return -1;
}

InstanceLock::Outcome InstanceLock::acquireAtSessionLocation() {
    const std::vector<fs::path> paths = lockPaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string next = i + 1 < paths.size() ? "; trying " + paths[i + 1].string() : "";
        int fd = openSessionLock(paths[i], next);
        if (fd == kHeldByAnother) return Outcome::heldByAnother;
        if (fd < 0) continue;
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

int InstanceLock::openSessionLock(const fs::path& path, const std::string& next) {
    for (int round = 0; round < kLockRounds; ++round) {
        const int fd = openLockFile(path, O_RDWR | O_CREAT);
        if (fd < 0) {
            logError(logAreas::app,
                     "cannot open the instance lock " + path.string() + ": " + std::strerror(errno) + next);
            return -1;
        }
        // In a shared temporary folder anyone may put a file at our name, and hold it: another user's is
        // neither locked, moved nor written, and keeps no instance out.
        const LockFileKind before = lockFileKind(fd);
        if (before == LockFileKind::anotherUsers) {
            ::close(fd);
            logError(logAreas::app,
                     "left the instance lock " + path.string() + " as it is: " + whyNotALock(before) + next);
            return -1;
        }
        if (flockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return kHeldByAnother;
        }
        // Our own file that is not a lock (a second name of another file, other content) is kept aside as
        // it is, never written.
        const LockFileKind kind = lockFileKind(fd);
        if (kind == LockFileKind::ours) return fd;
        bool movedNothing = false;
        const auto aside = kind == LockFileKind::anotherUsers
                               ? std::nullopt
                               : moveLockAside(path, fd, Date::systemNow(), movedNothing);
        const std::string reason = std::strerror(errno);
        ::close(fd);
        if (aside) {
            logLockKeptAside("the instance lock", path, kind, *aside);
        } else if (!movedNothing) {
            logError(logAreas::app, "left the instance lock " + path.string() +
                                        " as it is: " + whyNotALock(kind) +
                                        ", and it cannot be moved aside (" + reason + ")" + next);
            return -1;
        }
    }
    logError(logAreas::app,
             "something other than a lock file keeps being put at the instance lock " + path.string() + next);
    return -1;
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
            pid = readLockPid(fd);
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
