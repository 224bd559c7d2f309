/*
 * Watches one folder with Linux inotify and reports what happens in it through
 * `FolderEventSource`. `InotifyFolderWatcher::openForEvents` opens a non-blocking inotify
 * descriptor watching the folder and remembers the folder under that descriptor, so
 * `makeEventSource` can give `InotifySource` its path. `resume` starts a reader thread that polls
 * the descriptor together with an eventfd used to wake it for stopping. The events from each read
 * are mapped to `FolderEventMask` bits, filtered, merged and passed in one handler call on the
 * serial queue. The reader also tracks names modified but not yet closed, moved or deleted, which
 * `isBeingWritten` checks.
 */
#include "platform/desktop/inotify_folder_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <thread>
#include <utility>

namespace corvane {

namespace {

// The folder's path without a trailing separator, so that a file's parent compares equal to it.
std::filesystem::path folderPath(const std::filesystem::path& path) {
    // For example, "/a/b/" normalises to a path with an empty file name and becomes "/a/b", while
    // the root "/" is left as it is.
    auto normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// `IN_ONLYDIR` makes adding the watch fail unless the path is a directory.
constexpr std::uint32_t kWatchedEvents = IN_ONLYDIR | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                         IN_DELETE | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF |
                                         IN_CREATE;

FolderEventMask portEvents(std::uint32_t mask) {
    FolderEventMask events = 0;
    // A queue overflow, where individual events were lost, is reported as a write.
    if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_Q_OVERFLOW))
        events |= FolderEvent::write;
    // A folder made inside is an entry added, complete at once; a file made is reported when it is
    // closed after writing.
    if ((mask & IN_CREATE) && (mask & IN_ISDIR)) events |= FolderEvent::write;
    if (mask & IN_ATTRIB) events |= FolderEvent::attrib;
    if (mask & IN_MOVE_SELF) events |= FolderEvent::rename;
    // `IN_IGNORED` arrives when the watch itself is removed, so it is reported like the folder
    // being deleted.
    if (mask & (IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) events |= FolderEvent::deleted;
    return events;
}

class InotifySource : public FolderEventSource, public std::enable_shared_from_this<InotifySource> {
  public:
    InotifySource(int descriptor, std::filesystem::path folder, FolderEventMask mask, SerialQueue& queue)
        : descriptor_(descriptor),
          folder_(folderPath(folder)),
          mask_(mask),
          queue_(queue),
          wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~InotifySource() override {
        stopReader();
        if (wake_ >= 0) ::close(wake_);
    }

    void setEventHandler(std::function<void(FolderEventMask)> handler) override {
        handler_ = std::move(handler);
    }
    void setCancelHandler(std::function<void()> handler) override { cancelHandler_ = std::move(handler); }

    void resume() override {
        std::lock_guard lock(mutex_);
        // At most one reader thread runs, and none is started after `cancel`. The thread captures
        // `this`, which `stopReader` joins before destruction.
        if (cancelled_ || reader_.joinable()) return;
        reader_ = std::thread([this] { readEvents(); });
    }

    void cancel() override {
        // The exchange makes `cancel` run only once. The cancel handler is copied into the queued
        // task and runs there, not on the caller's thread.
        if (cancelled_.exchange(true)) return;
        stopReader();
        queue_.async([handler = cancelHandler_] {
            if (handler) handler();
        });
    }

    bool isCancelled() const override { return cancelled_; }

    bool isBeingWritten(const std::filesystem::path& file) const override {
        // Only names directly inside the watched folder are tracked, so a file anywhere else is
        // never reported as being written.
        if (folderPath(file.parent_path()) != folder_) return false;
        std::lock_guard lock(mutex_);
        return beingWritten_.contains(file.filename().string());
    }

  private:
    void stopReader() {
        std::thread reader;
        {
            std::lock_guard lock(mutex_);
            // The thread is taken out under the lock but joined outside it, because the reader
            // takes `mutex_` in `noteWriting` and `deliver`, and joining while holding it could
            // deadlock.
            reader.swap(reader_);
        }
        if (!reader.joinable()) return;
        // Set before the wake-up, so the reader sees it as soon as `poll` returns.
        stopping_ = true;
        const std::uint64_t one = 1;
        if (wake_ >= 0) {
            // Adding one to a fresh eventfd counter cannot fail.
            const ssize_t written = ::write(wake_, &one, sizeof one);
            (void)written;
        }
        reader.join();
    }

    void readEvents() {
        // Aligned so that the casts to `inotify_event` below are valid at every record's start.
        alignas(inotify_event) char buffer[16 * 1024];
        pollfd fds[2] = {{descriptor_, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (!stopping_) {
            // Blocks indefinitely when the eventfd can wake it, and otherwise returns every 200 ms
            // to check `stopping_`. Any `poll` error other than EINTR ends the reader.
            if (::poll(fds, wake_ >= 0 ? 2 : 1, wake_ >= 0 ? -1 : 200) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (stopping_) return;
            // An error on the inotify descriptor ends the reader without calling any handler.
            if (fds[0].revents & (POLLERR | POLLNVAL)) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
            if (length <= 0) continue;
            FolderEventMask events = 0;
            // Records vary in length: each is the fixed header followed by `len` name bytes. A
            // record with `len` 16 advances the offset by `sizeof(inotify_event) + 16`.
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                noteWriting(*event);
                events |= portEvents(event->mask);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            // Only the kinds asked for in `mask_` reach the handler.
            deliver(events & mask_);
        }
    }

    void noteWriting(const inotify_event& event) {
        // A record with no name concerns the watched folder itself, not a file in it.
        if (event.len == 0) return;
        const std::string name(event.name);
        std::lock_guard lock(mutex_);
        // Modifying a file marks it as being written. Closing it after writing, moving it or
        // deleting it clears the mark; when one record carries both, the clearing runs last.
        if (event.mask & IN_MODIFY) beingWritten_.insert(name);
        if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE))
            beingWritten_.erase(name);
    }

    // Merges the events into those waiting for the handler; one handler call takes them all.
    void deliver(FolderEventMask events) {
        if (events == 0) return;
        std::lock_guard lock(mutex_);
        pending_ |= events;
        // While a delivery is already queued, new events only add bits to `pending_`, so a burst
        // costs one handler call.
        if (deliveryQueued_) return;
        deliveryQueued_ = true;
        // A weak pointer lets a delivery that is still queued after the source is destroyed do
        // nothing.
        queue_.async([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            FolderEventMask taken;
            {
                std::lock_guard lock(self->mutex_);
                self->deliveryQueued_ = false;
                taken = std::exchange(self->pending_, 0);
            }
            // The handler runs on the queue with every bit gathered so far, and is skipped after
            // `cancel`.
            if (!self->cancelled_ && self->handler_) self->handler_(taken);
        });
    }

    const int descriptor_;
    const std::filesystem::path folder_;
    const FolderEventMask mask_;
    SerialQueue& queue_;
    const int wake_;
    std::function<void(FolderEventMask)> handler_;
    std::function<void()> cancelHandler_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::thread reader_;
    std::set<std::string> beingWritten_;
    FolderEventMask pending_ = 0;
    bool deliveryQueued_ = false;
};

}  // namespace

// Returns the descriptor, or -1 with `errno` from the failing call, restored after `close` may
// have changed it.
int InotifyFolderWatcher::openForEvents(const std::filesystem::path& folder) {
    const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return -1;
    if (::inotify_add_watch(descriptor, folder.c_str(), kWatchedEvents) < 0) {
        const int why = errno;
        ::close(descriptor);
        errno = why;
        return -1;
    }
    std::lock_guard lock(mutex_);
    // Remembered so that `makeEventSource` can give the source its folder; an unknown descriptor
    // there gets an empty path.
    folders_[descriptor] = folder;
    return descriptor;
}

void InotifyFolderWatcher::closeDescriptor(int descriptor) {
    {
        std::lock_guard lock(mutex_);
        folders_.erase(descriptor);
    }
    ::close(descriptor);
}

std::shared_ptr<FolderEventSource> InotifyFolderWatcher::makeEventSource(int descriptor, FolderEventMask mask,
                                                                         SerialQueue& queue) {
    std::filesystem::path folder;
    {
        std::lock_guard lock(mutex_);
        if (auto it = folders_.find(descriptor); it != folders_.end()) folder = it->second;
    }
    return std::make_shared<InotifySource>(descriptor, std::move(folder), mask, queue);
}

bool InotifyFolderWatcher::hasExtendedAttribute(const std::filesystem::path& file,
                                                const std::string& name) const {
    // A size of 0 only asks for the value's length, which is at least 0 when the attribute exists.
    // A -1 result, whether the attribute is missing or the call fails, gives false.
    return ::getxattr(file.c_str(), name.c_str(), nullptr, 0) >= 0;
}

std::optional<Date> InotifyFolderWatcher::creationDate(const std::filesystem::path& file) const {
    struct statx info {};
    // A symbolic link is described itself, not followed. The birth time is preferred, and the
    // modification time is used when the filesystem does not report one.
    if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) {
        return std::nullopt;
    }
    const auto date = [](const statx_timestamp& t) {
        // Nanoseconds become the fraction: 10 s plus 500000000 ns gives 10.5.
        return Date::fromSecondsSince1970(static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9);
    };
    if (info.stx_mask & STATX_BTIME) return date(info.stx_btime);
    if (info.stx_mask & STATX_MTIME) return date(info.stx_mtime);
    return std::nullopt;
}

}  // namespace corvane
