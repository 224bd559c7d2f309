// The capture side of the application, wired together: the clipboard poll, the history it records
// into and the pins on it, the text recognised in image clips and the screenshots of the screenshot
// folder, with the background queues only they use. It is made first; what it asks of the menus and
// the translation, made later, comes in as callbacks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_store.h"
#include "app/app_ports.h"
#include "app/feature_flags.h"
#include "capture/image_ocr.h"
#include "capture/pasteboard_monitor.h"
#include "capture/screenshot_monitor.h"
#include "capture/unchecked_pictures.h"
#include "history/clip_history.h"
#include "history/clip_pins.h"
#include "menu/clip_menu_rows.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane {

class CaptureAssembly {
  public:
    static constexpr const char* kScreenshotQueueLabel = "com.hollowmintstudio.Corvane.screenshot-monitor";
    static constexpr const char* kImageOCRQueueLabel = "com.hollowmintstudio.Corvane.image-ocr";
    static constexpr const char* kHistoryWriteQueueLabel = "com.hollowmintstudio.Corvane.history-write";
    static constexpr const char* kPasteboardCaptureQueueLabel =
        "com.hollowmintstudio.Corvane.pasteboard-capture";
    static constexpr const char* kCapturedPictureQueueLabel = "com.hollowmintstudio.Corvane.captured-picture";

    struct Callbacks {
        // A clip was recorded: the custom panel refreshes its rows.
        std::function<void()> historyDidChange;
        // A copied text for the translation; with translation off the request clears the translation
        // state and closes the panel.
        std::function<void(const SharedText& text, bool force)> translateClipboard;
    };

    CaptureAssembly(const AppPorts& ports, const SmartPluginRegistry& registry,
                    const std::filesystem::path& dataFolder, CorvaneAchievementStore& achievements,
                    const FeatureFlags& flags, Callbacks callbacks);
    CaptureAssembly(const CaptureAssembly&) = delete;
    CaptureAssembly& operator=(const CaptureAssembly&) = delete;

    ClipHistory& history() { return history_; }
    ClipPins& clipPins() { return clipPins_; }
    PasteboardMonitor& pasteboardMonitor() { return pasteboardMonitor_; }
    ImageOCR& imageOCR() { return imageOCR_; }
    // Once the history is loaded: the pictures the last quit kept unchecked are checked off the main
    // thread; one that does not decode leaves the history.
    void checkPicturesKeptUnchecked() { uncheckedPictures_.checkMarked(history_.recentClipboard()); }

    // The screenshot watcher as its folder's switch says: started (or moved) when on, stopped when off.
    // Without a folder watcher there is none to start.
    void applyScreenshotMonitoring();
    void refreshScreenshotMonitoring();
    void stopScreenshotMonitoring();
    void expireTimedPins() { history_.expireTimedPins(loop_.now()); }
    // The recognised text of an image clip, as the clip rows and the clip actions read it.
    AnalysisText analysisText(const RecentClipboardEntry& entry);

    // The image editor's Copy: the edited image goes onto the clipboard (PNG with its TIFF form) and
    // is captured as a new clip, not as our own write. The clipboard offers it at once, while `edited` is
    // still being made; it is captured once made.
    void copyEditedImage(std::shared_ptr<PendingPasteboardItem> edited);
    // The same for an edited image made already.
    void copyEditedImage(Bytes pngData);
    // Copies made by our own windows (an achievement's shared text or badge): written to the clipboard
    // and marked as our own write, so they are not recorded as new clips.
    void copyOwnItems(const std::vector<PasteboardItem>& items);

  private:
    MainLoop& loop_;
    Pasteboard& pasteboard_;
    const FeatureFlags& flags_;
    std::unique_ptr<SerialQueue> screenshotMonitorQueue_;
    std::unique_ptr<SerialQueue> imageOCRQueue_;
    std::unique_ptr<SerialQueue> historyWriteQueue_;
    std::unique_ptr<SerialQueue> pasteboardCaptureQueue_;
    std::unique_ptr<SerialQueue> capturedPictureQueue_;
    ClipHistory history_;
    ClipPins clipPins_;
    PasteboardMonitor pasteboardMonitor_;
    ImageOCR imageOCR_;
    std::unique_ptr<ScreenshotMonitor> screenshots_;
    std::function<void()> historyDidChange_;
    UncheckedPictures uncheckedPictures_;
};

}  // namespace corvane
