/*
 * Constructs the capture side and provides the few operations that span its parts. Members are
 * initialised in declaration order: the serial queues come first, then the history, the pins over
 * it, the clipboard monitor, the image OCR, the optional screenshot monitor and the
 * unchecked-picture checker, each with hooks written as lambdas on this object. The copy methods
 * reach the pasteboard only through the monitor's `beforeOwnWrite`. This lets a copy that is still
 * pending be recorded before the write replaces it, and then tells the monitor the change count
 * that the write produced.
 */
#include "app/capture_assembly.h"

#include "app/analysis_text.h"
#include "base/log.h"
#include "capture/screenshot_import.h"
#include "paste/edited_image_item.h"

namespace corvane {

// Order matters: the history's hooks take a copy of `callbacks.historyDidChange` before
// `historyDidChange_` moves it out further down, and `translateClipboard` is moved into the
// monitor. The history's OCR hook reaches `imageOCR_`, which is built after the history, so that
// hook must not fire during construction.
CaptureAssembly::CaptureAssembly(const AppPorts& ports, const SmartPluginRegistry& registry,
                                 const std::filesystem::path& dataFolder,
                                 CorvaneAchievementStore& achievements, const FeatureFlags& flags,
                                 Callbacks callbacks)
    : loop_(ports.loop),
      pasteboard_(ports.pasteboard),
      flags_(flags),
      screenshotMonitorQueue_(ports.makeSerialQueue(kScreenshotQueueLabel)),
      imageOCRQueue_(ports.makeSerialQueue(kImageOCRQueueLabel)),
      historyWriteQueue_(ports.makeSerialQueue(kHistoryWriteQueueLabel)),
      pasteboardCaptureQueue_(ports.makeSerialQueue(kPasteboardCaptureQueueLabel)),
      capturedPictureQueue_(ports.makeSerialQueue(kCapturedPictureQueueLabel)),
      history_(
          ports.loop, ports.defaults, registry, dataFolder / "clipboard-history.json",
          historyWriteQueue_.get(),
          ClipHistory::Hooks{
              .recordCapture =
                  [&achievements](std::size_t length, const std::optional<std::string>& bundleIdentifier) {
                      // Every recorded clip reaches the achievements with its length and source
                      // app. The store is held by reference and must outlive this assembly.
                      achievements.recordCapture(length, bundleIdentifier);
                  },
              .requestImageOCR = [this](
                                     const std::string& storageKey,
                                     const SharedBytes& png) { imageOCR_.requestImageOCR(storageKey, png); },
              .scheduleMenuRefreshAfterRecording = callbacks.historyDidChange,
          }),
      clipPins_(ports.loop, history_.pins(), history_, [&achievements] { achievements.recordPin(); }),
      pasteboardMonitor_(ports.loop, ports.pasteboard, ports.workspace, *pasteboardCaptureQueue_, registry,
                         PasteboardMonitor::Callbacks{
                             .record =
                                 [this](const CapturedClip& clip) {
                                     // Only a quit keeps a picture as read, and its write waits for the
                                     // load anyway: the clip is put in place now, so that its mark holds.
                                     if (clip.pictureKeptAsRead && history_.isLoading())
                                         history_.finishLoadingNow();
                                     // The empty braces pass no extra tags. The tags, character
                                     // count and copy time found during capture go along with the
                                     // clip.
                                     history_.recordClipboardEntry(
                                         clip.text, clip.items, clip.imagePNGData, clip.sourceAppName,
                                         clip.sourceAppBundleIdentifier, {}, clip.textTags,
                                         clip.characterCount, clip.copiedAt);
                                     // The picture is marked after the clip is recorded, so the
                                     // entry the mark refers to already exists.
                                     if (clip.pictureKeptAsRead)
                                         history_.markPictureUnchecked(*clip.imagePNGData);
                                 },
                             .translateClipboardIfNeeded = std::move(callbacks.translateClipboard),
                         },
                         capturedPictureQueue_.get()),
      imageOCR_(ports.loop, ports.defaults, ports.textRecognizer, *imageOCRQueue_),
      screenshots_(
          ports.folderWatcher
              ? std::make_unique<ScreenshotMonitor>(
                    ports.loop, ports.defaults, ports.paths, *ports.folderWatcher, *screenshotMonitorQueue_,
                    ScreenshotMonitor::Hooks{
                        .isEnabled =
                            [this] { return flags_.isSmartFolderEnabled(SmartFolderKind::screenshots); },
                        .recordScreenshotClip =
                            [this](const Bytes& png) { recordScreenshotClip(history_, png); },
                    })
              : nullptr),
      historyDidChange_(std::move(callbacks.historyDidChange)),
      uncheckedPictures_(ports.loop, *capturedPictureQueue_,
                         UncheckedPictures::Hooks{
                             .decodes = [this](const Uuid& id) { history_.markPictureDecoded(id); },
                             .doesNotDecode =
                                 [this](const Uuid& id) {
                                     // The change callback runs only when the drop actually
                                     // removed a clip and a callback was given.
                                     if (history_.dropPictureThatDoesNotDecode(id) && historyDidChange_)
                                         historyDidChange_();
                                 },
                         }) {}

// The flag is read at call time, so calling this again after the switch changes brings the watcher
// in line with it.
void CaptureAssembly::applyScreenshotMonitoring() {
    if (flags_.isSmartFolderEnabled(SmartFolderKind::screenshots)) {
        refreshScreenshotMonitoring();
    } else {
        stopScreenshotMonitoring();
    }
}

void CaptureAssembly::refreshScreenshotMonitoring() {
    // With no folder watcher port `screenshots_` is null, and this and the stop call do nothing.
    if (screenshots_) screenshots_->refreshScreenshotMonitoring();
}

void CaptureAssembly::stopScreenshotMonitoring() {
    if (screenshots_) screenshots_->stopScreenshotMonitoring();
}

// The history supplies the storage key under which an image clip's recognised text is filed. For
// image clips that key comes from the history's per-id cache.
AnalysisText CaptureAssembly::analysisText(const RecentClipboardEntry& entry) {
    return corvane::analysisText(
        entry, imageOCR_, [this](const RecentClipboardEntry& clip) { return history_.storageKey(clip); });
}

void CaptureAssembly::copyEditedImage(std::shared_ptr<PendingPasteboardItem> edited) {
    // A copy made just before, not read yet, is recorded first: the write replaces it. The monitor
    // calls back only while it lives, and this assembly owns it.
    pasteboardMonitor_.beforeOwnWrite(nullptr, [this, edited] {
        // The clipboard can offer this item before `edited` is fulfilled, which is why the capture
        // is deferred to `captureOwnWriteOnceMade`.
        auto written = pasteboard_.writePendingItem(edited);
        // On a failed write nothing is captured; the reason is logged and the clipboard is left as
        // the write left it.
        if (!written) {
            logError(logAreas::pasteboard, "the edited image is not copied: " + written.whyNot());
            return;
        }
        // Recorded as written, under the write's own count: a program that took the clipboard straight
        // back is read as a copy of its own.
        pasteboardMonitor_.captureOwnWriteOnceMade(written.changeCount().value_or(pasteboard_.changeCount()),
                                                   edited);
    });
}

// Wraps finished PNG bytes in a pending item that is already fulfilled and takes the same path, so
// both overloads record an edited image the same way.
void CaptureAssembly::copyEditedImage(Bytes pngData) {
    auto made = std::make_shared<PendingPasteboardItem>(editedImageTypes());
    made->fulfil(editedImageItem(std::move(pngData)));
    copyEditedImage(std::move(made));
}

void CaptureAssembly::copyOwnItems(const std::vector<PasteboardItem>& items) {
    // An empty list writes nothing and does not touch the monitor.
    if (items.empty()) return;
    pasteboardMonitor_.beforeOwnWrite(nullptr, [this, items] {
        // The items are captured by value into the deferred write, because it may run after this
        // call has returned.
        auto written = pasteboard_.writeItems(items);
        if (!written) {
            logError(logAreas::pasteboard, "nothing is copied: " + written.whyNot());
            return;
        }
        // The write's own count: a program that took the clipboard straight back made a copy of its own.
        pasteboardMonitor_.markPasteboardChangeIgnored(
            written.changeCount().value_or(pasteboard_.changeCount()));
    });
}

}  // namespace corvane
