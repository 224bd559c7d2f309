// One running Corvane per user and one writer per data folder: an exclusive lock on a file in the data
// folder itself, whatever the environment says of other folders, and one on a file in the user's
// runtime folder (or, when that file cannot be made, one in the temporary folder); each holds the pid of
// the instance that owns it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class InstanceLock {
  public:
    enum class Outcome {
        acquired,       // this process is the one running instance
        heldByAnother,  // another process holds the lock at one of the locations
        unavailable,    // no lock file could be opened at any location
        // The data folder's lock could not be made or opened: another instance may be writing that
        // folder unseen (see failure()).
        dataFolderUnavailable,
    };

    InstanceLock() = default;
    // `settleDataFolder` settles the data folder (an older one taken over) before the lock's own file
    // makes the current folder; while an older folder exists it runs under a lock of the data home, so
    // starts at once settle one after the other and never both move it.
    explicit InstanceLock(std::function<void()> settleDataFolder)
        : settleDataFolder_(std::move(settleDataFolder)) {}
    ~InstanceLock();  // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries, without waiting, to become the one running instance. The data folder's lock decides first:
    // its holder keeps out every instance on that folder, whatever their runtime folders, and without it
    // no instance runs on that folder (anything in its place that is not a lock file of ours, see
    // lock_file.h, is moved aside as it is and the lock made anew, as the data files are; another
    // user's file is left alone and the folder refused). Then the first of lockPaths() whose file can be
    // opened is locked (a failing one is logged; one of ours that is not a lock is moved aside, another
    // user's left alone and the next location tried); a holder at any of those counts, so two instances
    // that ended up at different locations still exclude each other. No file that is not a lock of ours
    // is ever written or emptied.
    Outcome acquire();
    bool isHeld() const { return fd_ >= 0; }
    // The file this instance locked; empty while it holds none.
    const std::filesystem::path& heldPath() const { return heldPath_; }
    // Why the last acquire() answered dataFolderUnavailable, ready for a log line.
    const std::string& failure() const { return failure_; }

    // The pid of the process holding the lock at any location (possibly this one), or nothing when
    // nobody holds it or the holder wrote no pid.
    static std::optional<std::int32_t> holderPid();
    // corvane.lock in the data folder ($XDG_DATA_HOME, else ~/.local/share, then the data folder's name).
    static std::filesystem::path dataFolderLockPath();
    // $XDG_RUNTIME_DIR/corvane.lock, else corvane-<uid>.lock in $TMPDIR (or /tmp).
    static std::filesystem::path lockPath();
    // Where an instance may lock, in order: lockPath(), then corvane-<uid>.lock in $TMPDIR (or /tmp)
    // when that differs.
    static std::vector<std::filesystem::path> lockPaths();

  private:
    // openDataFolderLock's answer when another instance holds the data folder's lock.
    static constexpr int kHeldByAnother = -2;
    // Opens and locks the data folder's lock file, moving aside what is not one: its descriptor,
    // kHeldByAnother, or -1 with failure() set.
    int openDataFolderLock(const std::filesystem::path& dataLock);
    // Locks the first of lockPaths() that can be opened, unless another instance holds any of them.
    Outcome acquireAtSessionLocation();
    // Opens and locks the lock file at one of lockPaths(), moving aside a file of ours that is not one
    // and leaving another user's alone: its descriptor, kHeldByAnother, or -1 (logged, with `next` said
    // after the reason).
    static int openSessionLock(const std::filesystem::path& path, const std::string& next);

    std::function<void()> settleDataFolder_;
    int fd_ = -1;
    int dataFd_ = -1;
    std::filesystem::path heldPath_;
    std::string failure_;
};

}  // namespace corvane
