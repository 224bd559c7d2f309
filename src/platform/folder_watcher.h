// Change notices from one folder (a descriptor opened on the folder for events only, and an event source
// on it whose handlers run on a serial queue), plus the few facts about its files that a watcher reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/dates.h"
#include "platform/main_loop.h"

namespace corvane {

// Events of the watched folder, as bits. The folder's contents changed (an entry was added, completed,
// removed or moved in or out): write. The folder or an entry had its attributes changed: attrib. The
// folder itself was renamed (moved) or deleted: rename, delete.
using FolderEventMask = std::uint32_t;
namespace FolderEvent {
inline constexpr FolderEventMask deleted = 0x1;
inline constexpr FolderEventMask write = 0x2;
inline constexpr FolderEventMask extend = 0x4;
inline constexpr FolderEventMask attrib = 0x8;
inline constexpr FolderEventMask rename = 0x20;
}  // namespace FolderEvent

// Events arriving close together are merged: the handler runs once for the lot, with the union of their
// bits. Handlers run on the queue the source was made with; nothing is delivered before resume().
class FolderEventSource {
  public:
    virtual ~FolderEventSource() = default;
    virtual void setEventHandler(std::function<void(FolderEventMask events)> handler) = 0;
    // Runs once on the queue after cancel(), also when the owner has let go of the source.
    virtual void setCancelHandler(std::function<void()> handler) = 0;
    virtual void resume() = 0;
    // Once this returns no event handler runs any more and the source no longer uses its descriptor, so
    // the descriptor may be closed at once. Cancelling twice does nothing.
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
    // Whether a file of the folder is still being written: data went into it after it was opened for
    // writing and it has not been closed since. A file moved into the folder arrives complete.
    virtual bool isBeingWritten(const std::filesystem::path& file) const = 0;
};

class FolderWatcher {
  public:
    virtual ~FolderWatcher() = default;
    // Opens the folder for event notification only: a descriptor (0 or more), or -1 when the folder
    // cannot be watched, with errno saying why (ENOENT missing, ENOTDIR not a folder, EACCES no
    // permission, ENOSPC no watch left, ...).
    virtual int openForEvents(const std::filesystem::path& folder) = 0;
    // Closes a descriptor that openForEvents gave; each is closed exactly once by its owner.
    virtual void closeDescriptor(int descriptor) = 0;
    // An event source on an open descriptor, reporting the events in `mask`. The source keeps no
    // ownership of the descriptor; the caller closes it after cancelling the source.
    virtual std::shared_ptr<FolderEventSource> makeEventSource(int descriptor, FolderEventMask mask,
                                                               SerialQueue& queue) = 0;

    // Whether the file carries the extended attribute `name` (its value is not read). Safe from any thread.
    virtual bool hasExtendedAttribute(const std::filesystem::path& file, const std::string& name) const = 0;
    // When the file was created; none when the file system cannot tell. Safe from any thread.
    virtual std::optional<Date> creationDate(const std::filesystem::path& file) const = 0;
};

}  // namespace corvane
