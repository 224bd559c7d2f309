// A folder watcher for tests: descriptors are handed out the way the system does (the lowest free
// number), events are the ones the test emits, and extended attributes, creation dates and files being
// written are what the test sets. Use from one thread (the test's, which also drains the queues).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/folder_watcher.h"

namespace corvane {

class SimFolderWatcher : public FolderWatcher {
  public:
    SimFolderWatcher();
    ~SimFolderWatcher() override;
    SimFolderWatcher(const SimFolderWatcher&) = delete;
    SimFolderWatcher& operator=(const SimFolderWatcher&) = delete;

    // -1 when the folder is not an existing folder on disk, or when the test made it fail.
    int openForEvents(const std::filesystem::path& folder) override;
    void closeDescriptor(int descriptor) override;
    std::shared_ptr<FolderEventSource> makeEventSource(int descriptor, FolderEventMask mask,
                                                       SerialQueue& queue) override;
    bool hasExtendedAttribute(const std::filesystem::path& file, const std::string& name) const override;
    std::optional<Date> creationDate(const std::filesystem::path& file) const override;

    // --- set by the test
    void setOpenFails(const std::filesystem::path& folder, bool fails);
    void setExtendedAttribute(const std::filesystem::path& file, const std::string& name);
    void setCreationDate(const std::filesystem::path& file, Date date);
    void setBeingWritten(const std::filesystem::path& file, bool writing);
    // Reports `events` of `folder` to every resumed, uncancelled source on a descriptor still open on it
    // (each keeps the bits of its mask). The handlers run when the source's queue is drained.
    void fireEvents(const std::filesystem::path& folder, FolderEventMask events);

    // --- read by the test
    // The descriptors open now, with the folder each was opened on.
    const std::map<int, std::filesystem::path>& openDescriptors() const { return open_; }
    // Closes of a descriptor that was not open at the time (closed twice, or never opened).
    int badCloseCount() const { return badCloses_; }
    // Sources made and not yet cancelled.
    std::size_t liveSourceCount() const;

  private:
    class Source;
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::map<int, std::filesystem::path> open_;
    std::set<std::filesystem::path> failing_;
    std::set<std::pair<std::filesystem::path, std::string>> attributes_;
    std::map<std::filesystem::path, Date> creationDates_;
    int badCloses_ = 0;
    std::vector<std::weak_ptr<Source>> sources_;
};

}  // namespace corvane
