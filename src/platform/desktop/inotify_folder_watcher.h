// The folder watcher on inotify: one inotify instance per watched folder, read by a thread of the event
// source, with the folder's changes reported as the port's event bits.
#pragma once

#include <map>
#include <mutex>

#include "platform/folder_watcher.h"

namespace corvane {

// How inotify's events become the port's bits:
//   close after writing, moved in, moved out, deleted entry, queue overflow -> write
//   attributes of the folder or an entry changed                        -> attrib
//   the folder itself moved                                             -> rename
//   the folder itself deleted, or its file system unmounted             -> delete
// A file is being written from its first write until it is closed (or moved away or deleted); those
// writes are no events of their own, so a file is reported once it is complete.
//
// Creation dates are the file's birth time where the file system records one, else its last
// modification time.
class InotifyFolderWatcher : public FolderWatcher {
  public:
    int openForEvents(const std::filesystem::path& folder) override;
    void closeDescriptor(int descriptor) override;
    std::shared_ptr<FolderEventSource> makeEventSource(int descriptor, FolderEventMask mask,
                                                       SerialQueue& queue) override;
    bool hasExtendedAttribute(const std::filesystem::path& file, const std::string& name) const override;
    std::optional<Date> creationDate(const std::filesystem::path& file) const override;

  private:
    std::mutex mutex_;
    std::map<int, std::filesystem::path> folders_;  // open descriptors and their folders
};

}  // namespace corvane
