#include "app/paste_road_assembly.h"

#include "app/clipboard_text.h"
#include "base/log.h"
#include "base/text.h"
#include "menu/panel_placement.h"

namespace corvane {
namespace {

// Without a hot-key port every registration is refused and nothing is ever pressed.
class NoHotKeys : public HotKeys {
  public:
    void installHandler(Handler) override {}
    HotKeyRegistration registerHotKey(std::uint16_t, std::uint32_t, HotKeyIdentifier) override {
        return {-1, std::nullopt};
    }
    void unregisterHotKey(HotKeyRef) override {}
    void setSuspended(bool) override {}
};

HotKeys& hotKeysOf(const AppPorts& ports) {
    static NoHotKeys none;
    return ports.hotKeys ? *ports.hotKeys : none;
}

}  // namespace

PasteRoadAssembly::PasteRoadAssembly(const AppPorts& ports, CaptureAssembly& capture,
                                     CorvaneAchievementStore& achievements, Callbacks callbacks)
    : ports_(ports),
      capture_(capture),
      callbacks_(std::move(callbacks)),
      translationQueue_(ports.makeSerialQueue(kTranslationQueueLabel)),
      selectionQueue_(ports.makeSerialQueue(kSelectionQueueLabel)),
      hotKeys_(HotKeyController::Ports{ports.loop, ports.defaults, hotKeysOf(ports), ports.eventMonitors},
               HotKeyController::Hooks{
                   .captureFocusedElement = [this] { focusTracker_.captureFocusedElement(true); },
                   .isCustomMenuEnabled = [this] { return callbacks_.canShowCustomMenu(); },
                   .showCustomMenu = [this](ScreenPoint pointer) { callbacks_.showCustomMenu(pointer); },
                   .setPasteHotKeyVariant = [this] { callbacks_.setPasteHotKeyVariant(); },
                   .rebuildMenu = [this] { callbacks_.rebuildMenu(); },
                   .pointerLocation = [this] {
                       const ScreenPoint pointer = ports_.eventMonitors.pointerLocation();
                       return ports_.screens ? ports_.screens->desktopCoordinates().toPlacement(pointer) : pointer;
                   },
                   .screens = [this] {
                       std::vector<ScreenFrames> frames;
                       if (ports_.screens)
                           for (const Screen& screen : ports_.screens->screens())
                               frames.push_back({screen.frame, screen.visibleFrame});
                       return frames;
                   },
                   .menuExtent = [this] { return callbacks_.menuExtent(); },
                   .popUpMenuAt = [this](ScreenPoint at) { callbacks_.popUpMenuAt(at); },
                   .moveOpenMenuTo = [this](ScreenPoint at) { callbacks_.moveOpenMenuTo(at); },
                   .handleTranslateHotKey = [this] { translateHotKey_.handleTranslateHotKey(); },
                   .clipboardTextForPlainPaste = [this](std::function<void(HotKeyController::Hooks::ClipboardText)> then) {
                       // The capture's read of the change, or one it shares: the owner is never asked on the
                       // main thread.
                       capture_.pasteboardMonitor().clipboardText([then = std::move(then)](const PasteboardMonitor::ClipboardText& read) {
                           then({read.text ? std::optional<std::string>(std::string(*read.text)) : std::nullopt, read.whyNot});
                       });
                   },
                   .pasteText = [this](const std::string& text, bool withEdit, bool keepClipboard) {
                       pasteText(text, withEdit, keepClipboard);
                   },
                   .ensureAccessibilityPermission = [this] { return pasteEngine_.ensureAccessibilityPermission(); },
                   .copySelectionFromFrontmostApp = [this](std::function<void(bool)> done) {
                       // The layout-cycle hot key is the one caller: the selection it copies only passes
                       // through the clipboard, so the poll must not record it (its completion adopts it).
                       capture_.pasteboardMonitor().suppressClipboardCapture(kCycleCaptureSuppression);
                       copyBridge_.copySelectionFromFrontmostApp(std::move(done));
                   },
                   .cycleKeyboardLayout = [this](bool arrived) { keyboardLayouts_.cycleKeyboardLayout(arrived); },
                   .appendSelectionToClipboard = [this] { appendSelection_.appendSelectionToClipboard(); },
                   .visibleRecentClipboard = [this] { return callbacks_.visibleRecentClipboard(); },
                   .settleClipboardCaptures = [this](std::function<void(bool)> then) {
                       // The clip to paste is chosen once a copy made a moment ago is recorded, or once the
                       // wait for it has ended.
                       chooseNewest([this, then = std::move(then)](const NewestChoice& choice) {
                           answering_ = choice;
                           then(choice.paste == NewestCopyPaste::Paste::copyInCheck);
                           answering_.reset();
                       });
                   },
                   // The clip chosen once the captures settled (NewestCopyPaste), its write within the wait
                   // the choice had.
                   .pasteEntry = [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                          bool plainText) {
                       pasteClip(entry, withEdit, keepClipboard, plainText, {},
                                 answering_ ? std::optional<Date>(answering_->waitEnds) : std::nullopt);
                   },
                   .pastePresentContent = [this](bool keepClipboard) {
                       pastePresentContent(answering_ ? answering_->changeCount : ports_.pasteboard.changeCount(),
                                           keepClipboard, {});
                   },
               }),
      keyboardLayouts_(
          ports.defaults, ports.keyboardInputSources,
          KeyboardLayouts::Hooks{
              .currentPasteboardTrimmedString = [this](std::function<void(std::optional<std::string>)> then) {
                  readClipboardTrimmedText(std::move(then));
              },
              .pasteText = [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  pasteText(text, withEdit, keepClipboard);
              },
              .captureClipboard = [this](bool force) { capture_.pasteboardMonitor().captureClipboard(force); },
              .adoptCopiedChange = [this] { capture_.pasteboardMonitor().adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
          }),
      translation_(
          TranslationController::Ports{
              ports.loop, ports.defaults, *translationQueue_, ports.languageRecognizer, ports.translator,
              localePreferencesFromEnvironment(
                  [&app = ports.application](const char* name) { return app.environment(name); })},
          TranslationController::Hooks{
              .refreshTranslationMenu = [this] { callbacks_.refreshTranslationMenu(); },
              .refreshTranslatePanel = [this] { translateHotKey_.refreshPanelIfVisible(); },
              .closeTranslateHotKeyPanel = [this] { translateHotKey_.closeTranslateHotKeyPanel(); },
              .rebuildMenu = [this] { callbacks_.rebuildMenu(); },
              // Translation switched on: the clipboard's text as the capture read it. Not known yet, it is
              // read on the capture queue and translated when it comes, never asked of its owner here.
              .currentPasteboardTrimmedString = [this]() -> std::optional<std::string> {
                  auto text = trimmedClipboardText(
                                  capture_.pasteboardMonitor(), ports_.pasteboard,
                                  [this, alive = liveness_.weak()](const std::optional<SharedText>& read) {
                                      if (alive.expired() || !read) return;
                                      translation_.translateClipboardIfNeeded(*read, true);
                                  })
                                  .text;
                  if (!text) return std::nullopt;
                  return text->str();
              },
              .availabilityDidChange = [this] { callbacks_.translationLanguagesDidChange(); },
          }),
      focusTracker_(ports.loop, ports.workspace, ports.accessibility, selectionQueue_.get()),
      pasteEngine_(
          PasteEngine::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility,
                             ports.keyEvents, ports.editBeforePaste ? *ports.editBeforePaste : standInEditor_,
                             achievements},
          PasteEngine::Hooks{
              .adoptPasteboardChangeCount = [this](std::int64_t count) { capture_.pasteboardMonitor().adoptPasteboardChangeCount(count); },
              .beforeOwnWrite = [this](const PasteboardSnapshot* read, std::optional<Date> waitEnds,
                                       std::function<void()> then) {
                  capture_.pasteboardMonitor().beforeOwnWrite(read, std::move(then), waitEnds);
              },
              .markPasteboardChangeIgnored = [this](std::int64_t count) { capture_.pasteboardMonitor().markPasteboardChangeIgnored(count); },
              .readClipboardToKeep = [this](PasteEngine::Hooks::ContentReadHandler then) {
                  capture_.pasteboardMonitor().readContentToKeep(std::move(then));
              },
              .writeClipToPasteboard = [this](const std::vector<PasteboardItem>& items, const SharedText& text) {
                  return capture_.pasteboardMonitor().io().writeClipToPasteboard(items, text);
              },
              .lastFocusedApplication = [this] { return focusTracker_.lastFocusedApplication(); },
              .lastFocusedElement = [this] { return focusTracker_.lastFocusedElement(); },
              .showPastePermissionAlert = [this] { callbacks_.showPastePermissionAlert(); },
              .incrementUsage = [this](const Uuid& id) { capture_.history().incrementUsage(id); },
              .suspendHotKeys = [this](bool suspended) { hotKeys_.suspendHotKeys(suspended); },
          }),
      copyBridge_(CopyBridge::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility,
                                    ports.keyEvents},
                  CopyBridge::Hooks{
                      .lastFocusedApplication = [this] { return focusTracker_.lastFocusedApplication(); },
                      .lastFocusedElement = [this] { return focusTracker_.lastFocusedElement(); },
                      .selectionReadWithoutCopy = [this](std::function<void(std::optional<std::string>)> then) {
                          focusTracker_.readSelectedText([then = std::move(then)](std::optional<SelectedText> selected) {
                              then(selected ? std::optional<std::string>(std::move(selected->text)) : std::nullopt);
                          });
                      },
                      .suspendHotKeys = [this](bool suspended) { hotKeys_.suspendHotKeys(suspended); },
                  }),
      translateHotKey_(
          TranslateHotKey::Ports{.loop = ports.loop, .eventMonitors = ports.eventMonitors, .translation = translation_, .makePanel = ports.makeTranslatePanel},
          TranslateHotKey::Hooks{
              .ensureAccessibilityPermission = [this] { return pasteEngine_.ensureAccessibilityPermission(); },
              .suppressClipboardCapture = [this](double seconds) { capture_.pasteboardMonitor().suppressClipboardCapture(seconds); },
              .copySelectionFromFrontmostApp = [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              .adoptCurrentPasteboardChange = [this] { capture_.pasteboardMonitor().adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
              .copiedText = [this](std::function<void(std::optional<std::string>)> then) {
                  readClipboardTrimmedText(std::move(then));
              },
              .panelOriginNearPoint = ports.screens == nullptr
                  ? std::function<ScreenPoint(ScreenPoint, PanelSize)>{}
                  : [screens = ports.screens](ScreenPoint pointer, PanelSize size) {
                        return panelOriginNearPoint(*screens, pointer, ScreenSize{size.width, size.height});
                    },
              .pasteText = [this](const std::string& text, bool withEdit, PasteEngine::OutcomeHandler done) {
                  pasteText(text, withEdit, false, std::move(done));
              },
              .recordTranslationPaste = [&achievements] { achievements.recordTranslation(); },
              .cancelMenuTracking = [this] { ports_.menuPresenter.cancelTracking(); },
          }),
      appendCopyConfirmation_(AppendCopyConfirmation::Ports{
          .loop = ports.loop,
          .pointerScreen = ports.screens == nullptr
              ? std::function<std::optional<Screen>()>{}
              : [this, screens = ports.screens]() -> std::optional<Screen> {
                    const ScreenPoint pointer =
                        screens->desktopCoordinates().toPlacement(ports_.eventMonitors.pointerLocation());
                    if (auto screen = screenContaining(*screens, pointer)) return screen;
                    const auto all = screens->screens();
                    if (all.empty()) return std::nullopt;
                    return all.front();
                },
          .makeHud = ports.makeAppendCopyHud,
      }),
      appendSelection_(
          AppendSelection::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility},
          AppendSelection::Hooks{
              .readClipboardContent = [this](std::function<void(PasteboardContentRead)> then) {
                  capture_.pasteboardMonitor().readContentToKeep(std::move(then));
              },
              // The capture's read of the copied selection, or one it shares.
              .readClipboardText = [this](std::function<void(std::optional<std::string>)> then) {
                  capture_.pasteboardMonitor().clipboardText([then = std::move(then)](const PasteboardMonitor::ClipboardText& read) {
                      then(read.text ? std::optional<std::string>(std::string_view(*read.text)) : std::nullopt);
                  });
              },
              .ensureAccessibilityPermission = [this] { return pasteEngine_.ensureAccessibilityPermission(); },
              .suppressClipboardCapture = [this](double seconds) { capture_.pasteboardMonitor().suppressClipboardCapture(seconds); },
              .readSelectedText = [this](std::function<void(std::optional<SelectedText>)> then) {
                  focusTracker_.readSelectedText(std::move(then));
              },
              .copySelectionFromFrontmostApp = [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              .recordAppended = [this](std::int64_t count, const std::string& joined) {
                  capture_.pasteboardMonitor().captureOwnWrite(count, {PasteboardItem{{{PasteboardType::String, SharedBytes(SharedText(joined))}}}}, true);
              },
              .markPasteboardChangeIgnored = [this](std::int64_t count) { capture_.pasteboardMonitor().markPasteboardChangeIgnored(count); },
              .recordAppendCopy = [&achievements] { achievements.recordAppendCopy(); },
              .showAppendCopyHUD = [this](const std::string& joined) { appendCopyConfirmation_.showAppendCopyHUD(joined); },
          }),
      newestCopyPaste_(ports.loop, NewestCopyPaste::Hooks{
          .presentCopy = [this] {
              using Read = PasteboardMonitor::PresentCopyRead;
              switch (capture_.pasteboardMonitor().presentCopyRead()) {
                  case Read::unread:
                  case Read::underWay: return NewestCopyPaste::PresentCopy::readUnderWay;
                  case Read::acceptedInCheck: return NewestCopyPaste::PresentCopy::acceptedInCheck;
                  case Read::ended: break;
              }
              return NewestCopyPaste::PresentCopy::ended;
          },
          .whenReadEnds = [this](double seconds, std::function<void()> then) {
              capture_.pasteboardMonitor().whenPresentCopyReadEnds(seconds, std::move(then));
          },
      }) {}

void PasteRoadAssembly::readClipboardTrimmedText(std::function<void(std::optional<std::string>)> then) {
    // The capture's read of the change, or one it shares: the owner is never asked on the main thread.
    auto whenRead = [then](const std::optional<SharedText>& read) {
        then(read ? std::optional<std::string>(read->str()) : std::nullopt);
    };
    const TrimmedClipboardText now =
        trimmedClipboardText(capture_.pasteboardMonitor(), ports_.pasteboard, whenRead);
    if (now.known) whenRead(now.text);
}

void PasteRoadAssembly::pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                                   bool plainText, PasteEngine::OutcomeHandler done) {
    const auto& history = capture_.history().recentClipboard();
    // The first row picked while a newer copy is still on its way to the history (its read under way,
    // or its picture being checked): a copy read and accepted, whose picture is still checked once the
    // wait is over, is the newest and is pasted from the capture's read of it; otherwise the row picked.
    // A copy not adopted yet is read by the paste's own write, before it (nothing else asks its owner).
    using Read = PasteboardMonitor::PresentCopyRead;
    const Read read = capture_.pasteboardMonitor().presentCopyRead();
    if (!withEdit && !plainText && !history.empty() && history.front().id == entry.id &&
        (read == Read::underWay || read == Read::acceptedInCheck)) {
        chooseNewest([this, alive = liveness_.weak(), entry, keepClipboard,
                      done = std::move(done)](const NewestChoice& choice) mutable {
            if (alive.expired()) return;
            if (choice.paste == NewestCopyPaste::Paste::copyInCheck)
                return pastePresentContent(choice.changeCount, keepClipboard, std::move(done));
            pasteClip(entry, false, keepClipboard, false, std::move(done), choice.waitEnds);
        });
        return;
    }
    pasteClip(entry, withEdit, keepClipboard, plainText, std::move(done));
}

void PasteRoadAssembly::chooseNewest(std::function<void(const NewestChoice&)> then) {
    // Chosen once the copy's read has ended or its wait is over: the write that follows waits no more.
    newestCopyPaste_.choose([this, then = std::move(then)](NewestCopyPaste::Paste paste) {
        then(NewestChoice{paste, ports_.pasteboard.changeCount(), ports_.loop.now()});
    });
}

void PasteRoadAssembly::pastePresentContent(std::int64_t changeCount, bool keepClipboard,
                                            PasteEngine::OutcomeHandler done) {
    auto newestRecorded = [this, keepClipboard](PasteEngine::OutcomeHandler done) {
        const auto clips = callbacks_.visibleRecentClipboard ? callbacks_.visibleRecentClipboard()
                                                             : capture_.history().recentClipboard();
        if (clips.empty()) {
            logLine(logAreas::paste, "nothing pasted: no clip is recorded");
            if (done) done(PasteOutcome::nothingWritten);
            return;
        }
        pasteClip(clips.front(), false, keepClipboard, false, std::move(done));
    };
    // The capture's read of the copy, which the paste writes as it was read: the window it goes to asks
    // Corvane for it, never the copy's owner.
    const CapturedClip* read = capture_.pasteboardMonitor().copyInCheck(changeCount);
    if (!read) return newestRecorded(std::move(done));
    pasteEngine_.pasteReadCopy(changeCount, PasteClip{Uuid(), read->text, read->items, std::nullopt},
                               keepClipboard, std::move(newestRecorded), std::move(done));
}

void PasteRoadAssembly::pasteClip(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                                  bool plainText, PasteEngine::OutcomeHandler done,
                                  std::optional<Date> waitEnds) {
    PasteClip clip{entry.id, entry.text, entry.payloadItems, std::nullopt};
    // Shares the clip's buffer when the clip keeps shared bytes, copies it otherwise.
    if (entry.imagePNGData) clip.imagePNGData = *entry.imagePNGData;
    pasteEngine_.pasteEntry(clip, withEdit, keepClipboard, plainText, std::move(done), waitEnds);
}

}  // namespace corvane
