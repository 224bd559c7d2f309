// Imports new screenshots as image clips: watches the screenshot folder from a serial queue of its own,
// remembers the screenshots present when it starts, and hands each new one, re-encoded as PNG, to the
// main loop to be recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/bytes.h"
#include "base/liveness.h"
#include "platform/folder_watcher.h"
#include "platform/main_loop.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace corvane {

class ScreenshotMonitor {
  public:
    // Folder events that matter: write, extend, attrib, rename and delete.
    static constexpr FolderEventMask kFolderEventMask = 0x2F;
    // A burst of folder events gives one scan this long after its last event.
    static constexpr double kScanDelay = 0.35;

    struct Hooks {
        // The screenshots smart folder's switch (main thread).
        std::function<bool()> isEnabled;
        // Records one imported screenshot (main thread).
        std::function<void(const Bytes& png)> recordScreenshotClip;
    };

    // `queue` is the monitor's own serial queue; the folder work runs there and nowhere else.
    ScreenshotMonitor(MainLoop& loop, const UserDefaults& defaults, const Paths& paths,
                      FolderWatcher& watcher, SerialQueue& queue, Hooks hooks);
    ~ScreenshotMonitor();
    ScreenshotMonitor(const ScreenshotMonitor&) = delete;
    ScreenshotMonitor& operator=(const ScreenshotMonitor&) = delete;

    // Main thread. With the switch on, starts the watcher on the queue when it is stopped or the folder
    // the settings name has changed: the folder is resolved again and its present screenshots become
    // known. A watcher already on that folder is kept as it is. With the switch off, stops it.
    void refreshScreenshotMonitoring();
    // Any thread. Tears the watcher down on the queue; the known screenshots are kept.
    void stopScreenshotMonitoring();

    // The watcher's state, for diagnostics and tests; read it on the queue (or with the queue idle).
    std::set<std::string> knownScreenshotPaths() const;
    int screenshotDirectoryFileDescriptor() const;
    bool hasScreenshotDirectorySource() const;

  private:
    class Watcher;

    // `restart`: start over even on the folder already watched.
    void restartScreenshotMonitoring(bool restart);

    const UserDefaults& defaults_;
    SerialQueue& queue_;
    Hooks hooks_;
    Liveness liveness_;
    // The queue's side; blocks on the queue hold it weakly.
    std::shared_ptr<Watcher> watcher_;
};

}  // namespace corvane
