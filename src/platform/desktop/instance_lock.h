// One running Corvane per user: an exclusive lock on a file in the user's runtime folder, holding the
// pid of the instance that owns it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace corvane {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();  // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries, without waiting, to become the one running instance; false when another process holds it.
    bool acquire();
    bool isHeld() const { return fd_ >= 0; }

    // The pid of the process holding the lock (possibly this one), or nothing when nobody holds it.
    static std::optional<std::int32_t> holderPid();
    // $XDG_RUNTIME_DIR/corvane.lock, else /tmp/corvane-<uid>.lock.
    static std::filesystem::path lockPath();

private:
    int fd_ = -1;
};

}  // namespace corvane
