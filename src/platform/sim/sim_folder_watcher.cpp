/*
 * Simulates folder watching. openForEvents maps descriptors to folders, makeEventSource ties a
 * source to a descriptor and a serial queue, and fireEvents reports to sources whose descriptor is
 * still open on the named folder. Sources merge the reported bits and deliver them on their queue,
 * so handlers run only when the test drains it. The watcher holds sources weakly, and the
 * being-written set sits in a block that each source shares.
 */
#include "platform/sim/sim_folder_watcher.h"

#include <algorithm>
#include <cerrno>

namespace corvane {

// What the sources read of the watcher; shared so that a source outliving the watcher stays safe.
struct SimFolderWatcher::Shared {
    std::set<std::filesystem::path> beingWritten;
};

class SimFolderWatcher::Source : public FolderEventSource, public std::enable_shared_from_this<Source> {
  public:
    Source(std::shared_ptr<Shared> shared, int descriptor, FolderEventMask mask, SerialQueue& queue)
        : shared_(std::move(shared)), descriptor_(descriptor), mask_(mask), queue_(queue) {}

    void setEventHandler(std::function<void(FolderEventMask)> handler) override {
        handler_ = std::move(handler);
    }
    void setCancelHandler(std::function<void()> handler) override { cancelHandler_ = std::move(handler); }
    void resume() override { resumed_ = true; }
    void cancel() override {
        if (cancelled_) return;
        cancelled_ = true;
        // The handler is copied now, so a handler set after cancel does not run. A second cancel
        // returns early, so at most one is queued.
        queue_.async([handler = cancelHandler_] {
            if (handler) handler();
        });
    }
    bool isCancelled() const override { return cancelled_; }
    bool isBeingWritten(const std::filesystem::path& file) const override {
        return shared_->beingWritten.contains(file);
    }

    int descriptor() const { return descriptor_; }
    bool isListening() const { return resumed_ && !cancelled_; }

    void report(FolderEventMask events) {
        // For example, mask 0b011 and events 0b110 leave 0b010. Events with no bit in the mask
        // queue nothing.
        events &= mask_;
        if (events == 0) return;
        pending_ |= events;
        // Reports made before the queued delivery runs are ORed into pending_ and handed over in
        // one call. Bits 1 and then 2 give the handler 3, once.
        if (deliveryQueued_) return;
        deliveryQueued_ = true;
        // A source released before the queue drains is skipped through the weak pointer. A source
        // cancelled meanwhile clears its pending bits but calls no handler.
        queue_.async([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->deliveryQueued_ = false;
            const FolderEventMask events = std::exchange(self->pending_, 0);
            if (!self->cancelled_ && self->handler_) self->handler_(events);
        });
    }

  private:
    std::shared_ptr<Shared> shared_;
    int descriptor_;
    FolderEventMask mask_;
    SerialQueue& queue_;
    std::function<void(FolderEventMask)> handler_;
    std::function<void()> cancelHandler_;
    bool resumed_ = false;
    bool cancelled_ = false;
    bool deliveryQueued_ = false;
    FolderEventMask pending_ = 0;
};

SimFolderWatcher::SimFolderWatcher() : shared_(std::make_shared<Shared>()) {}
SimFolderWatcher::~SimFolderWatcher() = default;

int SimFolderWatcher::openForEvents(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder marked as failing gives EACCES before the disk is checked, even when the folder
    // exists.
    if (failing_.contains(folder)) {
        errno = EACCES;
        return -1;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        // ENOTDIR when the path exists but is not a folder, ENOENT when nothing is there.
        errno = std::filesystem::exists(folder, ec) ? ENOTDIR : ENOENT;
        return -1;
    }
    // Takes the lowest free number from 3 up. With 3 closed and 4 open, the next open gets 3.
    int descriptor = 3;  // 0 to 2 are the standard streams
    while (open_.contains(descriptor)) ++descriptor;
    open_.emplace(descriptor, folder);
    return descriptor;
}

void SimFolderWatcher::closeDescriptor(int descriptor) {
    if (open_.erase(descriptor) == 0) ++badCloses_;
}

std::shared_ptr<FolderEventSource> SimFolderWatcher::makeEventSource(int descriptor, FolderEventMask mask,
                                                                     SerialQueue& queue) {
    auto source = std::make_shared<Source>(shared_, descriptor, mask, queue);
    // Expired entries are pruned here, so sources_ does not grow with every source made and
    // released.
    std::erase_if(sources_, [](const std::weak_ptr<Source>& s) { return s.expired(); });
    sources_.push_back(source);
    return source;
}

bool SimFolderWatcher::hasExtendedAttribute(const std::filesystem::path& file,
                                            const std::string& name) const {
    return attributes_.contains({file, name});
}

std::optional<Date> SimFolderWatcher::creationDate(const std::filesystem::path& file) const {
    auto it = creationDates_.find(file);
    if (it == creationDates_.end()) return std::nullopt;
    return it->second;
}

void SimFolderWatcher::setOpenFails(const std::filesystem::path& folder, bool fails) {
    if (fails) {
        failing_.insert(folder);
    } else {
        failing_.erase(folder);
    }
}

void SimFolderWatcher::setExtendedAttribute(const std::filesystem::path& file, const std::string& name) {
    attributes_.emplace(file, name);
}

void SimFolderWatcher::setCreationDate(const std::filesystem::path& file, Date date) {
    creationDates_[file] = date;
}

void SimFolderWatcher::setBeingWritten(const std::filesystem::path& file, bool writing) {
    if (writing) {
        shared_->beingWritten.insert(file);
    } else {
        shared_->beingWritten.erase(file);
    }
}

void SimFolderWatcher::fireEvents(const std::filesystem::path& folder, FolderEventMask events) {
    for (const auto& weak : sources_) {
        auto source = weak.lock();
        if (!source || !source->isListening()) continue;
        auto it = open_.find(source->descriptor());
        // A source whose descriptor was closed, or reused for another folder, gets nothing.
        if (it != open_.end() && it->second == folder) source->report(events);
    }
}

std::size_t SimFolderWatcher::liveSourceCount() const {
    return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](const auto& weak) {
        auto source = weak.lock();
        // Sources already released count as not live, as cancelled ones do.
        return source && !source->isCancelled();
    }));
}

}  // namespace corvane
