/*
 * Builds the paste road: hot keys, keyboard-layout cycling, translation, focus tracking, the paste
 * engine, the copy bridge, the translate hot key, the append-copy confirmation and selection, the
 * waiting icon and the newest-copy chooser, each handed hook lambdas that capture `this` and
 * mostly reach into the capture's pasteboard monitor. A hot key travels through the
 * HotKeyController's hooks into pasteText, pasteClip, chooseNewest or pasteCopyAsRead, and every
 * paste ends in the PasteEngine. chooseNewest and the engine's readClipboardToKeep hook share
 * `stillArriving_`, the change count of a copy still arriving. Callbacks that can run after this
 * assembly is gone check `liveness_` first.
 */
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
    // A handler given here is dropped, so no hot key can ever reach the application through this
    // object.
    void installHandler(Handler) override {}
    // Answers -1 with no reference for every request, whatever the key, modifiers or identifier.
    HotKeyRegistration registerHotKey(std::uint16_t, std::uint32_t, HotKeyIdentifier) override {
        return {-1, std::nullopt};
    }
    void unregisterHotKey(HotKeyRef) override {}
    void setSuspended(bool) override {}
};

// One function-local static stands in for every assembly built without a hot-key port; it lives
// until the program ends, so the reference handed out never dangles.
HotKeys& hotKeysOf(const AppPorts& ports) {
    static NoHotKeys none;
    return ports.hotKeys ? *ports.hotKeys : none;
}

}  // namespace

// Each hook lambda keeps only `this`, so it may name members built later in this list. None may be
// called while the list is still running, or it would touch members not yet constructed.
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
                       // Without a screen port the raw pointer location is passed on unconverted;
                       // with one it is turned into placement coordinates, the same space the
                       // screen frames are given in.
                       const ScreenPoint pointer = ports_.eventMonitors.pointerLocation();
                       return ports_.screens ? ports_.screens->desktopCoordinates().toPlacement(pointer) : pointer;
                   },
                   .screens = [this] {
                       // Empty when there is no screen port: the hot-key controller then gets no
                       // frames to place the menu against.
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
                           // The monitor's shared text becomes an owned string; the reason the
                           // text is missing passes through unchanged.
                           then({read.text ? std::optional<std::string>(std::string(*read.text)) : std::nullopt, read.whyNot});
                       });
                   },
                   .pasteText = [this](const std::string& text, bool withEdit, bool keepClipboard) {
                       // Plain hot-key pastes go through the same pasteText as the keyboard-layout
                       // pastes, with no outcome handler.
                       pasteText(text, withEdit, keepClipboard);
                   },
                   .ensureAccessibilityPermission = [this] { return pasteEngine_.ensureAccessibilityPermission(); },
                   .copySelectionFromFrontmostApp = [this](std::function<void(bool)> done) {
                       // The layout-cycle hot key is the one caller: the selection it copies only passes
                       // through the clipboard, so the poll must not record it (its completion adopts it).
                       capture_.pasteboardMonitor().suppressClipboardCapture(kCycleCaptureSuppression);
                       // The suppression is set before the copy is asked for, so the change the
                       // copy makes falls inside the window in which the poll ignores it.
                       copyBridge_.copySelectionFromFrontmostApp(std::move(done));
                   },
                   .cycleKeyboardLayout = [this](bool arrived) { keyboardLayouts_.cycleKeyboardLayout(arrived); },
                   .appendSelectionToClipboard = [this] { appendSelection_.appendSelectionToClipboard(); },
                   .visibleRecentClipboard = [this] { return callbacks_.visibleRecentClipboard(); },
                   .chooseNewest = [this](std::function<void(const NewestCopyPaste::Choice&)> then) {
                       // Going through chooseNewest rather than the controller's own chooser keeps
                       // `stillArriving_` current for the paste that follows.
                       chooseNewest(std::move(then));
                   },
                   .pasteEntry = [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                          bool plainText, std::optional<Date> waitEnds) {
                       // Goes straight to pasteClip, not pasteEntry: the newest-copy substitution
                       // for the first row does not apply here, and no outcome handler is passed.
                       pasteClip(entry, withEdit, keepClipboard, plainText, {}, waitEnds);
                   },
                   .pasteCopyAsRead = [this](const NewestCopyPaste::Choice& choice, bool keepClipboard) {
                       // Only the choice's change count is used; the paste writes the capture's
                       // read of that change or falls back to the newest recorded clip.
                       pasteCopyAsRead(choice.changeCount, keepClipboard, {});
                   },
               }),
      keyboardLayouts_(
          ports.defaults, ports.keyboardInputSources,
          KeyboardLayouts::Hooks{
              .currentPasteboardTrimmedString = [this](std::function<void(std::optional<std::string>)> then) {
                  // Answers asynchronously through readClipboardTrimmedText, so the clipboard's
                  // owner is not asked on the main thread.
                  readClipboardTrimmedText(std::move(then));
              },
              .pasteText = [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  // Keyboard-layout variants paste through the same route as the hot keys, without
                  // an outcome handler.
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
                  // Answers at once only when the capture already knows the trimmed text.
                  // Otherwise the block handed in receives the text later and starts the
                  // translation itself.
                  auto text = trimmedClipboardText(
                                  capture_.pasteboardMonitor(), ports_.pasteboard,
                                  [this, alive = liveness_.weak()](const std::optional<SharedText>& read) {
                                      // The block can run after this assembly has gone, so the
                                      // weak liveness handle is checked first; a missing read
                                      // translates nothing.
                                      if (alive.expired() || !read) return;
                                      translation_.translateClipboardIfNeeded(*read, true);
                                  })
                                  .text;
                  // Nothing known yet: the translation controller gets no text now; the block
                  // above supplies it when the read ends.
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
                  // The monitor takes the continuation before the wait end, the reverse of this
                  // hook's order.
                  capture_.pasteboardMonitor().beforeOwnWrite(read, std::move(then), waitEnds);
              },
              .markPasteboardChangeIgnored = [this](std::int64_t count) { capture_.pasteboardMonitor().markPasteboardChangeIgnored(count); },
              .readClipboardToKeep = [this](PasteEngine::Hooks::ContentReadHandler then) {
                  // A copy whose owner fell silent mid-way, which the paste could not wait for: asked now, the
                  // read would wait behind the capture's read of it. Nothing is given back then.
                  const auto count = ports_.pasteboard.changeCount();
                  // `stillArriving_` is set by chooseNewest; it matches the present count only
                  // while the clipboard has not changed since that choice.
                  if (stillArriving_ == count) {
                      using Read = PasteboardMonitor::CopyRead;
                      const Read read = capture_.pasteboardMonitor().copyRead(count).read;
                      // Any of these three unfinished states gives back nothing with a reason;
                      // every other state falls through to the checks below.
                      if (read == Read::unread || read == Read::reading || read == Read::beside)
                          return then({std::nullopt, "its owner was still sending it"});
                  }
                  // A copy in its picture check is kept as the capture read it: its owner is not asked again.
                  if (const CapturedClip* read = capture_.pasteboardMonitor().copyInCheck(count)) {
                      // The snapshot is built from the captured items under the present change
                      // count.
                      PasteboardSnapshot kept;
                      kept.changeCount = count;
                      kept.items = read->items;
                      return then({std::move(kept), {}});
                  }
                  // The ordinary case: the monitor reads the content to keep and answers the
                  // handler.
                  capture_.pasteboardMonitor().readContentToKeep(std::move(then));
              },
              .writeClipToPasteboard = [this](const std::vector<PasteboardItem>& items, const SharedText& text) {
                  // The write goes through the monitor's IO, which returns the engine's result
                  // directly.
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
                          // Only the selected text is kept from the selection read; no selection
                          // gives an empty optional.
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
                  // Shares the copy bridge with the cycle hot key and append selection, but sets
                  // no capture suppression here; TranslateHotKey has its own suppression hook.
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              .adoptCurrentPasteboardChange = [this] { capture_.pasteboardMonitor().adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
              .copiedText = [this](std::function<void(std::optional<std::string>)> then) {
                  readClipboardTrimmedText(std::move(then));
              },
              .panelOriginNearPoint = ports.screens == nullptr
                  ? std::function<ScreenPoint(ScreenPoint, PanelSize)>{}
                  : [screens = ports.screens](ScreenPoint pointer, PanelSize size) {
                        // The panel size is converted into a ScreenSize; without a screen port the
                        // hook is an empty function.
                        return panelOriginNearPoint(*screens, pointer, ScreenSize{size.width, size.height});
                    },
              .pasteText = [this](const std::string& text, bool withEdit, PasteEngine::OutcomeHandler done) {
                  // Translation pastes never keep the clipboard and pass their outcome handler on,
                  // unlike the hot-key pastes.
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
                    // The pointer is converted into placement coordinates before the screens are
                    // searched, the same conversion as the hot-key pointer hook.
                    const ScreenPoint pointer =
                        screens->desktopCoordinates().toPlacement(ports_.eventMonitors.pointerLocation());
                    // The screen under the pointer is preferred.
                    if (auto screen = screenContaining(*screens, pointer)) return screen;
                    // No screen contains the pointer: the first screen listed is used, and with no
                    // screens at all there is none.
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
                  // Append selection reads the clipboard to keep through the monitor, as the
                  // engine does.
                  capture_.pasteboardMonitor().readContentToKeep(std::move(then));
              },
              // The capture's read of the copied selection, or one it shares.
              .readClipboardText = [this](std::function<void(std::optional<std::string>)> then) {
                  capture_.pasteboardMonitor().clipboardText([then = std::move(then)](const PasteboardMonitor::ClipboardText& read) {
                      // Unlike the hot-key hook, the monitor's reason for missing text is dropped
                      // here.
                      then(read.text ? std::optional<std::string>(std::string_view(*read.text)) : std::nullopt);
                  });
              },
              .ensureAccessibilityPermission = [this] { return pasteEngine_.ensureAccessibilityPermission(); },
              .suppressClipboardCapture = [this](double seconds) { capture_.pasteboardMonitor().suppressClipboardCapture(seconds); },
              .readSelectedText = [this](std::function<void(std::optional<SelectedText>)> then) {
                  // Passes the selection read on unchanged, keeping its full SelectedText rather
                  // than only the text.
                  focusTracker_.readSelectedText(std::move(then));
              },
              .copySelectionFromFrontmostApp = [this](std::function<void(bool)> done) {
                  // Appending copies through the same bridge as the other selection copies.
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              .recordAppended = [this](std::int64_t count, const std::string& joined) {
                  // The joined text is recorded as the application's own write at that change: one
                  // item holding it as a plain string.
                  capture_.pasteboardMonitor().captureOwnWrite(count, {PasteboardItem{{{PasteboardType::String, SharedBytes(SharedText(joined))}}}}, true);
              },
              .markPasteboardChangeIgnored = [this](std::int64_t count) { capture_.pasteboardMonitor().markPasteboardChangeIgnored(count); },
              .recordAppendCopy = [&achievements] { achievements.recordAppendCopy(); },
              .showAppendCopyHUD = [this](const std::string& joined) { appendCopyConfirmation_.showAppendCopyHUD(joined); },
          }),
      waitingIcon_(ports.statusItem, ports.defaults, ports.assets),
      newestCopyPaste_(ports.loop, NewestCopyPaste::Hooks{
          .changeCount = [this] { return ports_.pasteboard.settledChangeCount(); },
          .copyState = [this](std::int64_t count) { return newestCopyState(count); },
          .isOwnWrite = [this](std::int64_t count) { return capture_.pasteboardMonitor().isOwnWrite(count); },
          .bytesReceived = [this](std::int64_t count) { return ports_.pasteboard.bytesReceivedOfChange(count); },
          .readNow = [this] { capture_.pasteboardMonitor().readPresentChangeNow(); },
          .targetWindow = [this]() -> std::optional<std::uint64_t> {
              // A window id of 0 counts as no window, so no target is given.
              const auto& app = focusTracker_.lastFocusedApplication();
              if (!app || app->windowId == 0) return std::nullopt;
              return app->windowId;
          },
          .windowInFront = [this]() -> std::optional<std::uint64_t> {
              // The front window is reported only when it belongs to another process and has a
              // non-zero window id.
              const auto front = ports_.workspace.frontmostApplication();
              if (!front || front->windowId == 0 ||
                  front->processIdentifier == ports_.workspace.currentProcessIdentifier())
                  return std::nullopt;
              return front->windowId;
          },
          .showWaitCue = [this](bool shown) { waitingIcon_.showPasteWaiting(shown); },
      }) {}

// Maps the monitor's read state of a change one-to-one onto the newest-copy chooser's states; only
// notKept carries a reason. For example, a change the monitor is reading answers {Copy::reading,
// {}}.
NewestCopyPaste::CopyState PasteRoadAssembly::newestCopyState(std::int64_t count) const {
    using Read = PasteboardMonitor::CopyRead;
    using Copy = NewestCopyPaste::Copy;
    auto state = capture_.pasteboardMonitor().copyRead(count);
    switch (state.read) {
        case Read::notACopy:
            return {Copy::notACopy, {}};
        case Read::unread:
            return {Copy::unread, {}};
        case Read::reading:
            return {Copy::reading, {}};
        case Read::beside:
            return {Copy::beside, {}};
        case Read::inCheck:
            return {Copy::inCheck, {}};
        case Read::recorded:
            return {Copy::recorded, {}};
        case Read::beingMade:
            return {Copy::beingMade, {}};
        case Read::notKept:
            // notKept leaves the switch so that its reason can be moved out of the state below.
            break;
    }
    // Any read state not matched above also lands here and is reported as notKept.
    return {Copy::notKept, std::move(state.why)};
}

// Answers once with the trimmed clipboard text, now when the capture already knows it, or through
// the block when the read ends.
void PasteRoadAssembly::readClipboardTrimmedText(std::function<void(std::optional<std::string>)> then) {
    // The capture's read of the change, or one it shares: the owner is never asked on the main thread.
    auto whenRead = [then](const std::optional<SharedText>& read) {
        then(read ? std::optional<std::string>(read->str()) : std::nullopt);
    };
    const TrimmedClipboardText now =
        trimmedClipboardText(capture_.pasteboardMonitor(), ports_.pasteboard, whenRead);
    // When the text is not known, this method calls nothing itself; the answer is left to the
    // block handed to trimmedClipboardText.
    if (now.known) whenRead(now.text);
}

void PasteRoadAssembly::pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                                   bool plainText, PasteEngine::OutcomeHandler done) {
    // The first entry of this list is the newest recorded clip, against which the picked row is
    // compared.
    const auto& history = capture_.history().recentClipboard();
    // The first row stands for the newest copy: picked while a newer copy is still on its way to the
    // history, it pastes what a paste of the newest clip chooses, never the row's own older clip. Edits and
    // plain pastes take the row as it is.
    using Copy = NewestCopyPaste::Copy;
    // The settled change count is used, so the state describes the copy that has finished changing
    // the clipboard.
    const Copy present = newestCopyState(ports_.pasteboard.settledChangeCount()).copy;
    // Only these four states mean a newer copy may still reach the history; recorded, notACopy,
    // beside and notKept do not.
    const bool newerOnItsWay = present == Copy::unread || present == Copy::reading ||
                               present == Copy::inCheck || present == Copy::beingMade;
    // For example, the first row picked while the present copy is reading goes to chooseNewest;
    // the same row picked with an edit, or a second row, pastes as it is.
    if (withEdit || plainText || history.empty() || history.front().id != entry.id || !newerOnItsWay)
        return pasteClip(entry, withEdit, keepClipboard, plainText, std::move(done));
    // The choice comes back asynchronously, so liveness is checked before `this` is used; the
    // outcome handler moves into the block.
    chooseNewest([this, alive = liveness_.weak(), keepClipboard,
                  done = std::move(done)](const NewestCopyPaste::Choice& choice) mutable {
        if (alive.expired()) return;
        // The chooser found nothing to paste: the caller is told nothing was written.
        if (choice.paste == NewestCopyPaste::Paste::nothing) {
            if (done) done(PasteOutcome::nothingWritten);
            return;
        }
        if (choice.paste == NewestCopyPaste::Paste::copyAsRead)
            return pasteCopyAsRead(choice.changeCount, keepClipboard, std::move(done));
        // Otherwise the newest recorded clip is pasted, waiting until the choice's wait end.
        pasteNewestRecorded(keepClipboard, std::move(done), choice.waitEnds);
    });
}

// Wraps the chooser so each choice updates `stillArriving_` before the caller sees it.
void PasteRoadAssembly::chooseNewest(std::function<void(const NewestCopyPaste::Choice&)> then) {
    newestCopyPaste_.choose([this, then = std::move(then)](const NewestCopyPaste::Choice& choice) {
        // Set before `then` runs, so a paste started from the choice already sees it when the
        // engine asks for the clipboard to keep; a choice with no arriving copy clears it.
        stillArriving_ =
            choice.copyStillArriving ? std::optional<std::int64_t>(choice.changeCount) : std::nullopt;
        then(choice);
    });
}

// Pastes the newest clip: the visible list when that callback is set, else the capture's history.
void PasteRoadAssembly::pasteNewestRecorded(bool keepClipboard, PasteEngine::OutcomeHandler done,
                                            std::optional<Date> waitEnds) {
    const auto clips = callbacks_.visibleRecentClipboard ? callbacks_.visibleRecentClipboard()
                                                         : capture_.history().recentClipboard();
    // An empty list pastes nothing; the line is logged and the outcome handler, when given, hears
    // nothingWritten.
    if (clips.empty()) {
        logLine(logAreas::paste, "nothing pasted: no clip is recorded");
        if (done) done(PasteOutcome::nothingWritten);
        return;
    }
    // The newest clip is always pasted without edit and not as plain text.
    pasteClip(clips.front(), false, keepClipboard, false, std::move(done), waitEnds);
}

void PasteRoadAssembly::pasteCopyAsRead(std::int64_t changeCount, bool keepClipboard,
                                        PasteEngine::OutcomeHandler done) {
    // Given to pasteReadCopy next to `done`; run on its own, it pastes the newest recorded clip
    // with no wait end.
    auto newestRecorded = [this, keepClipboard](PasteEngine::OutcomeHandler done) {
        pasteNewestRecorded(keepClipboard, std::move(done), std::nullopt);
    };
    // The capture's read of the copy, which the paste writes as it was read: the window it goes to asks
    // Corvane for it, never the copy's owner.
    const CapturedClip* read = capture_.pasteboardMonitor().copyInCheck(changeCount);
    // No copy of this change in its picture check: the newest recorded clip is pasted instead.
    if (!read) return newestRecorded(std::move(done));
    // The read copy is no history entry, so it goes out under a default Uuid() with no image data.
    pasteEngine_.pasteReadCopy(changeCount, PasteClip{Uuid(), read->text, read->items, std::nullopt},
                               keepClipboard, std::move(newestRecorded), std::move(done));
}

void PasteRoadAssembly::pasteClip(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                                  bool plainText, PasteEngine::OutcomeHandler done,
                                  std::optional<Date> waitEnds) {
    // Copies the entry's id, text and payload items; the image data is filled in below only when
    // the entry has any.
    PasteClip clip{entry.id, entry.text, entry.payloadItems, std::nullopt};
    // Shares the clip's buffer when the clip keeps shared bytes, copies it otherwise.
    if (entry.imagePNGData) clip.imagePNGData = *entry.imagePNGData;
    // The wait end is passed to the engine unchanged; direct callers such as the hot-key
    // pasteEntry hook give none.
    pasteEngine_.pasteEntry(clip, withEdit, keepClipboard, plainText, std::move(done), waitEnds);
}

}  // namespace corvane
