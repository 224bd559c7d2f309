#include "capture/screenshot_monitor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "capture/pasteboard_io.h"
#include "capture/screenshot_import.h"

namespace corvane {

// Everything below runs on the monitor's queue, except the `enabled` switch that the main thread sets.
class ScreenshotMonitor::Watcher : public std::enable_shared_from_this<Watcher> {
  public:
    using HandOff = std::function<void(Bytes png)>;

    Watcher(FolderWatcher& port, SerialQueue& queue, const Paths& paths, HandOff handOff,
            std::function<void()> requestRefresh)
        : port_(port),
          queue_(queue),
          paths_(paths),
          handOff_(std::move(handOff)),
          requestRefresh_(std::move(requestRefresh)) {}
    ~Watcher() { tearDownScreenshotWatcher(); }

    // The switch as the main thread last read it; a scan does nothing while it is off.
    std::atomic<bool> enabled{false};

    // `restart` starts over even on the folder already watched (the folder itself moved or went away).
    // Otherwise a watcher already on that folder stays as it is, its known screenshots and pending scan
    // included: re-seeding would count a screenshot saved a moment ago as known and never import it.
    void startScreenshotMonitoring(const std::optional<std::string>& location, bool restart) {
        const auto folder = screenshotDirectoryURL(location, paths_);
        if (!restart && (source_ || awaitedSource_) && folder == watchedFolder_) return;
        tearDownScreenshotWatcher();
        watchedFolder_ = folder;
        known_.clear();
        for (const auto& file : screenshotFileURLs(folder, port_)) known_.insert(file.string());
        if (!watchFolder(folder) || (location && !location->empty())) return;
        // Without a location the screenshot tools' own folder is taken once it exists; until then the
        // desktop folder is watched, and the tools' folder awaited.
        const auto toolsFolder = screenshotToolsDirectory(paths_);
        std::error_code ec;
        if (toolsFolder != folder && !std::filesystem::is_directory(toolsFolder, ec))
            awaitFolder(toolsFolder, folder);
    }

    // Watches `folder` for screenshots; false when it is not watched. A folder that does not exist is
    // awaited instead (its nearest existing parent is watched until it appears); any other failure is
    // logged, once for as long as it lasts.
    bool watchFolder(const std::filesystem::path& folder) {
        const int descriptor = port_.openForEvents(folder);
        if (descriptor < 0) {
            const int why = errno;
            std::error_code ec;
            if (!std::filesystem::exists(folder, ec)) {
                awaitFolder(folder, {});
            } else {
                reportOnce("Could not watch " + folder.string() + ": " + std::generic_category().message(why),
                           LogLevel::error);
            }
            return false;
        }
        if (awaitedFolder_ == folder)
            reportOnce("the screenshot folder " + folder.string() + " exists now and is watched",
                       LogLevel::notice);
        reported_.clear();
        awaitedFolder_.clear();
        descriptor_ = descriptor;
        auto source = port_.makeEventSource(descriptor, kFolderEventMask, queue_);
        std::weak_ptr<Watcher> weak = weak_from_this();
        source->setEventHandler([weak, folder](FolderEventMask events) {
            if (auto self = weak.lock()) self->handleScreenshotDirectoryEvent(events, folder);
        });
        source->setCancelHandler([weak, weakSource = std::weak_ptr<FolderEventSource>(source), descriptor] {
            if (auto self = weak.lock()) self->closeScreenshotDirectoryDescriptor(weakSource, descriptor);
        });
        source_ = source;
        source->resume();
        logDebug(logAreas::screenshots, "watching " + folder.string() + " (" + std::to_string(known_.size()) +
                                            " screenshot(s) already there are not imported)");
        return true;
    }

    // Watches the nearest existing folder above `folder` until `folder` appears there, then watches it
    // (instead of `watchedMeanwhile`, when one is). What the folder holds by then arrived after the start,
    // so it is imported like any new screenshot.
    void awaitFolder(const std::filesystem::path& folder, const std::filesystem::path& watchedMeanwhile) {
        std::filesystem::path above = nearestExistingFolderAbove(folder);
        int descriptor = port_.openForEvents(above);
        // A folder on the way made meanwhile (as `mkdir -p` does) would report the next one only to
        // itself: the watch goes down to it.
        for (auto now = nearestExistingFolderAbove(folder); descriptor >= 0 && now != above;
             now = nearestExistingFolderAbove(folder)) {
            port_.closeDescriptor(descriptor);
            above = now;
            descriptor = port_.openForEvents(above);
        }
        if (descriptor < 0) {
            const int why = errno;
            reportOnce("the screenshot folder " + folder.string() + " does not exist, and " + above.string() +
                           " cannot be watched for it to appear: " + std::generic_category().message(why),
                       LogLevel::error);
            return;
        }
        if (watchedMeanwhile.empty()) {
            reportOnce(
                "the screenshot folder " + folder.string() + " does not exist; it is watched once it appears",
                LogLevel::notice);
        } else {
            logDebug(logAreas::screenshots, "the screenshot tools' folder " + folder.string() +
                                                " does not exist; it replaces " + watchedMeanwhile.string() +
                                                " once it appears");
        }
        awaitedFolder_ = folder;
        awaitedAbove_ = above;
        awaitedDescriptor_ = descriptor;
        auto source = port_.makeEventSource(descriptor, kFolderEventMask, queue_);
        std::weak_ptr<Watcher> weak = weak_from_this();
        source->setEventHandler([weak](FolderEventMask events) {
            if (auto self = weak.lock()) self->handleAwaitedFolderEvent(events);
        });
        source->setCancelHandler([weak, weakSource = std::weak_ptr<FolderEventSource>(source), descriptor] {
            if (auto self = weak.lock()) self->closeAwaitingDescriptor(weakSource, descriptor);
        });
        awaitedSource_ = source;
        source->resume();
    }

    void handleAwaitedFolderEvent(FolderEventMask events) {
        if (events & (FolderEvent::rename | FolderEvent::deleted)) {
            // The folder above moved or went away: start over from the settings.
            requestRefresh_();
            return;
        }
        const auto folder = awaitedFolder_;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            if (nearestExistingFolderAbove(folder) == awaitedAbove_) return;
            // Part of the way was made: wait further down.
            tearDownAwaiting();
            awaitFolder(folder, folder == watchedFolder_ ? std::filesystem::path() : watchedFolder_);
            if (!std::filesystem::is_directory(folder, ec)) return;
        }
        tearDownAwaiting();
        if (folder != watchedFolder_) {
            // The screenshot tools' folder replaces the desktop folder watched meanwhile.
            tearDownScreenshotWatcher();
            watchedFolder_ = folder;
        }
        awaitedFolder_ = folder;
        if (watchFolder(folder)) scheduleScreenshotScan(folder);
    }

    static std::filesystem::path nearestExistingFolderAbove(const std::filesystem::path& folder) {
        std::filesystem::path above = folder.parent_path();
        std::error_code ec;
        while (!above.empty() && above != above.parent_path() && !std::filesystem::is_directory(above, ec))
            above = above.parent_path();
        return above;
    }

    // Logs a line about the folder once while the same thing stays true.
    void reportOnce(const std::string& line, LogLevel level) {
        if (reported_ == line) return;
        reported_ = line;
        logLine(level, logAreas::screenshots, line);
    }

    void tearDownAwaiting() {
        if (awaitedSource_) {
            awaitedSource_->cancel();
            awaitedSource_.reset();
        }
        if (awaitedDescriptor_ >= 0) {
            port_.closeDescriptor(awaitedDescriptor_);
            awaitedDescriptor_ = -1;
        }
    }

    void tearDownScreenshotWatcher() {
        tearDownAwaiting();
        if (pendingScan_) {
            pendingScan_->cancel();
            pendingScan_.reset();
        }
        if (source_) {
            source_->cancel();
            source_.reset();
        }
        if (descriptor_ >= 0) {
            port_.closeDescriptor(descriptor_);
            descriptor_ = -1;
        }
    }

    void handleScreenshotDirectoryEvent(FolderEventMask events, const std::filesystem::path& folder) {
        if (events & (FolderEvent::rename | FolderEvent::deleted)) {
            // The folder itself moved or went away: start over, resolving it again.
            requestRefresh_();
        } else {
            scheduleScreenshotScan(folder);
        }
    }

    void scheduleScreenshotScan(const std::filesystem::path& folder) {
        if (pendingScan_) pendingScan_->cancel();
        std::weak_ptr<Watcher> weak = weak_from_this();
        pendingScan_ = queue_.asyncAfter(kScanDelay, [weak, folder] {
            if (auto self = weak.lock()) self->scanScreenshotDirectory(folder);
        });
    }

    void scanScreenshotDirectory(const std::filesystem::path& folder) {
        if (!enabled) return;
        const auto files = screenshotFileURLs(folder, port_);
        std::set<std::string> present;
        for (const auto& file : files) present.insert(file.string());
        // Screenshots that left the folder are forgotten, so one that comes back is new again.
        std::erase_if(known_, [&](const std::string& path) { return !present.contains(path); });

        std::vector<std::pair<Date, std::filesystem::path>> fresh;
        for (const auto& file : files) {
            if (known_.contains(file.string())) continue;
            // A file still being written is left for the scan that follows its completion.
            if (source_ && source_->isBeingWritten(file)) continue;
            fresh.emplace_back(screenshotCreationDate(file, port_), file);
        }
        std::stable_sort(fresh.begin(), fresh.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

        for (const auto& [created, file] : fresh) {
            // Unreadable, or refused for its size (logged).
            auto content = readScreenshotFile(file);
            if (!content) continue;
            // Not decodable (yet): not known, so every later scan tries again.
            auto png = reencodeAsPNG(bytesFromString(*content));
            if (!png) continue;
            known_.insert(file.string());
            handOff_(std::move(*png));
        }
    }

    // A source's cancel handler: closes the descriptor only while this watcher still holds that very
    // descriptor for that very source, never one that a later start was given (even with the same number).
    void closeScreenshotDirectoryDescriptor(const std::weak_ptr<FolderEventSource>& source, int descriptor) {
        auto cancelled = source.lock();
        if (!cancelled || cancelled != source_ || descriptor != descriptor_ || descriptor < 0) return;
        port_.closeDescriptor(descriptor);
        descriptor_ = -1;
    }

    void closeAwaitingDescriptor(const std::weak_ptr<FolderEventSource>& source, int descriptor) {
        auto cancelled = source.lock();
        if (!cancelled || cancelled != awaitedSource_ || descriptor != awaitedDescriptor_ || descriptor < 0)
            return;
        port_.closeDescriptor(descriptor);
        awaitedDescriptor_ = -1;
    }

    const std::set<std::string>& known() const { return known_; }
    int descriptor() const { return descriptor_; }
    bool hasSource() const { return source_ != nullptr; }

  private:
    FolderWatcher& port_;
    SerialQueue& queue_;
    const Paths& paths_;
    HandOff handOff_;
    std::function<void()> requestRefresh_;

    std::shared_ptr<FolderEventSource> source_;
    std::filesystem::path watchedFolder_;
    int descriptor_ = -1;
    std::set<std::string> known_;
    WorkItemPtr pendingScan_;
    // A screenshot folder that does not exist yet, and the watch on the folder above it.
    std::filesystem::path awaitedFolder_;
    std::filesystem::path awaitedAbove_;
    std::shared_ptr<FolderEventSource> awaitedSource_;
    int awaitedDescriptor_ = -1;
    // The last line logged about the folder, so that every refresh does not repeat it.
    std::string reported_;
};

ScreenshotMonitor::ScreenshotMonitor(MainLoop& loop, const UserDefaults& defaults, const Paths& paths,
                                     FolderWatcher& watcher, SerialQueue& queue, Hooks hooks)
    : defaults_(defaults), queue_(queue), hooks_(std::move(hooks)) {
    auto alive = liveness_.weak();
    auto handOff = [&loop, alive, this](Bytes png) {
        loop.post([alive, this, png = std::move(png)] {
            if (!alive.expired() && hooks_.recordScreenshotClip) hooks_.recordScreenshotClip(png);
        });
    };
    auto requestRefresh = [&loop, alive, this] {
        loop.post([alive, this] {
            if (!alive.expired()) restartScreenshotMonitoring(true);
        });
    };
    watcher_ =
        std::make_shared<Watcher>(watcher, queue, paths, std::move(handOff), std::move(requestRefresh));
}

ScreenshotMonitor::~ScreenshotMonitor() = default;

void ScreenshotMonitor::refreshScreenshotMonitoring() {
    restartScreenshotMonitoring(false);
}

void ScreenshotMonitor::restartScreenshotMonitoring(bool restart) {
    const bool on = hooks_.isEnabled && hooks_.isEnabled();
    watcher_->enabled = on;
    if (!on) {
        stopScreenshotMonitoring();
        return;
    }
    // The settings are read here, on the main thread; the folder is resolved on the queue.
    std::weak_ptr<Watcher> weak = watcher_;
    queue_.async([weak, location = screenshotLocation(defaults_), restart] {
        if (auto watcher = weak.lock()) watcher->startScreenshotMonitoring(location, restart);
    });
}

void ScreenshotMonitor::stopScreenshotMonitoring() {
    std::weak_ptr<Watcher> weak = watcher_;
    queue_.async([weak] {
        if (auto watcher = weak.lock()) watcher->tearDownScreenshotWatcher();
    });
}

std::set<std::string> ScreenshotMonitor::knownScreenshotPaths() const {
    return watcher_->known();
}
int ScreenshotMonitor::screenshotDirectoryFileDescriptor() const {
    return watcher_->descriptor();
}
bool ScreenshotMonitor::hasScreenshotDirectorySource() const {
    return watcher_->hasSource();
}

}  // namespace corvane
