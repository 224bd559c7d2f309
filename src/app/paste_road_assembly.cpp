#include "app/paste_road_assembly.h"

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
      hotKeys_(HotKeyController::Ports{ports.loop, ports.defaults, hotKeysOf(ports), ports.eventMonitors},
               HotKeyController::Hooks{
                   [this] { focusTracker_.captureFocusedElement(true); },
                   [this] { return callbacks_.canShowCustomMenu(); },
                   [this](ScreenPoint pointer) { callbacks_.showCustomMenu(pointer); },
                   [this] { callbacks_.setPasteHotKeyVariant(); },
                   [this] { callbacks_.rebuildMenu(); },
                   [this] {
                       const ScreenPoint pointer = ports_.eventMonitors.pointerLocation();
                       return ports_.screens ? ports_.screens->desktopCoordinates().toPlacement(pointer) : pointer;
                   },
                   [this] {
                       std::vector<ScreenFrames> frames;
                       if (ports_.screens)
                           for (const Screen& screen : ports_.screens->screens())
                               frames.push_back({screen.frame, screen.visibleFrame});
                       return frames;
                   },
                   [this] { return callbacks_.menuExtent(); },
                   [this](ScreenPoint at) { callbacks_.popUpMenuAt(at); },
                   [this](ScreenPoint at) { callbacks_.moveOpenMenuTo(at); },
                   [this] { translateHotKey_.handleTranslateHotKey(); },
                   [this] {
                       auto read = capture_.pasteboardMonitor().io().readPasteboardTextForPaste();
                       return HotKeyController::Hooks::ClipboardText{std::move(read.text), std::move(read.whyNot)};
                   },
                   [this](const std::string& text, bool withEdit, bool keepClipboard) {
                       pasteText(text, withEdit, keepClipboard);
                   },
                   [this] { return pasteEngine_.ensureAccessibilityPermission(); },
                   [this](std::function<void(bool)> done) {
                       // The layout-cycle hot key is the one caller: the selection it copies only passes
                       // through the clipboard, so the poll must not record it (its completion adopts it).
                       capture_.pasteboardMonitor().suppressClipboardCapture(kCycleCaptureSuppression);
                       copyBridge_.copySelectionFromFrontmostApp(std::move(done));
                   },
                   [this](bool arrived) { keyboardLayouts_.cycleKeyboardLayout(arrived); },
                   [this] { appendSelection_.appendSelectionToClipboard(); },
                   [this] { return callbacks_.visibleRecentClipboard(); },
                   [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                          bool plainText) { pasteEntry(entry, withEdit, keepClipboard, plainText); },
               }),
      keyboardLayouts_(
          ports.defaults, ports.keyboardInputSources,
          KeyboardLayouts::Hooks{
              [this] { return capture_.pasteboardMonitor().io().currentPasteboardTrimmedString(); },
              [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  pasteText(text, withEdit, keepClipboard);
              },
              [this](bool force) { capture_.pasteboardMonitor().captureClipboard(force); },
              [this] { capture_.pasteboardMonitor().adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
          }),
      translation_(
          TranslationController::Ports{
              ports.loop, ports.defaults, *translationQueue_, ports.languageRecognizer, ports.translator,
              localePreferencesFromEnvironment(
                  [&app = ports.application](const char* name) { return app.environment(name); })},
          TranslationController::Hooks{
              [this] { callbacks_.refreshTranslationMenu(); },
              [this] { translateHotKey_.refreshPanelIfVisible(); },
              [this] { translateHotKey_.closeTranslateHotKeyPanel(); },
              [this] { callbacks_.rebuildMenu(); },
              [&achievements] { achievements.recordTranslation(); },
              [this] { return capture_.pasteboardMonitor().io().currentPasteboardTrimmedString(); },
              [this] { callbacks_.translationLanguagesDidChange(); },
          }),
      focusTracker_(ports.loop, ports.workspace, ports.accessibility),
      pasteEngine_(
          PasteEngine::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility,
                             ports.keyEvents, ports.editBeforePaste ? *ports.editBeforePaste : standInEditor_,
                             achievements},
          PasteEngine::Hooks{
              [this](std::int64_t count) { capture_.pasteboardMonitor().adoptPasteboardChangeCount(count); },
              [this](std::int64_t count) { capture_.pasteboardMonitor().markPasteboardChangeIgnored(count); },
              [this] { return capture_.pasteboardMonitor().io().capturePasteboardItems(); },
              [this](const std::vector<PasteboardItem>& items, const SharedText& text) {
                  capture_.pasteboardMonitor().io().writeClipToPasteboard(items, text);
              },
              [this] { return focusTracker_.lastFocusedApplication(); },
              [this] { return focusTracker_.lastFocusedElement(); },
              [this] { callbacks_.showPastePermissionAlert(); },
              [this](const Uuid& id) { capture_.history().incrementUsage(id); },
              [this](bool suspended) { hotKeys_.suspendHotKeys(suspended); },
          }),
      copyBridge_(CopyBridge::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility,
                                    ports.keyEvents},
                  CopyBridge::Hooks{
                      [this] { return focusTracker_.lastFocusedApplication(); },
                      [this] { return focusTracker_.lastFocusedElement(); },
                      [this] { return focusTracker_.selectedTextViaAccessibility(); },
                      [this](bool suspended) { hotKeys_.suspendHotKeys(suspended); },
                  }),
      translateHotKey_(
          TranslateHotKey::Ports{ports.loop, ports.eventMonitors, translation_, ports.makeTranslatePanel},
          TranslateHotKey::Hooks{
              [this] { return pasteEngine_.ensureAccessibilityPermission(); },
              [this](double seconds) { capture_.pasteboardMonitor().suppressClipboardCapture(seconds); },
              [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              [this] { capture_.pasteboardMonitor().adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
              [this] { return capture_.pasteboardMonitor().io().currentPasteboardTrimmedString(); },
              ports.screens == nullptr
                  ? std::function<ScreenPoint(ScreenPoint, PanelSize)>{}
                  : [screens = ports.screens](ScreenPoint pointer, PanelSize size) {
                        return panelOriginNearPoint(*screens, pointer, ScreenSize{size.width, size.height});
                    },
              [this](const std::string& text, bool withEdit) { pasteText(text, withEdit, false); },
              [this] { ports_.menuPresenter.cancelTracking(); },
          }),
      appendCopyConfirmation_(AppendCopyConfirmation::Ports{
          ports.loop,
          ports.screens == nullptr
              ? std::function<std::optional<Screen>()>{}
              : [this, screens = ports.screens]() -> std::optional<Screen> {
                    const ScreenPoint pointer =
                        screens->desktopCoordinates().toPlacement(ports_.eventMonitors.pointerLocation());
                    if (auto screen = screenContaining(*screens, pointer)) return screen;
                    const auto all = screens->screens();
                    if (all.empty()) return std::nullopt;
                    return all.front();
                },
          ports.makeAppendCopyHud,
      }),
      appendSelection_(
          AppendSelection::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility},
          AppendSelection::Hooks{
              [this] { return pasteEngine_.ensureAccessibilityPermission(); },
              [this](double seconds) { capture_.pasteboardMonitor().suppressClipboardCapture(seconds); },
              [this] { return focusTracker_.selectedText(); },
              [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              [this] { capture_.pasteboardMonitor().captureClipboard(true); },
              [&achievements] { achievements.recordAppendCopy(); },
              [this](const std::string& joined) { appendCopyConfirmation_.showAppendCopyHUD(joined); },
          }) {}

void PasteRoadAssembly::pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                                   bool plainText, PasteEngine::OutcomeHandler done) {
    PasteClip clip{entry.id, entry.text, entry.payloadItems, std::nullopt};
    // Shares the clip's buffer when the clip keeps shared bytes, copies it otherwise.
    if (entry.imagePNGData) clip.imagePNGData = *entry.imagePNGData;
    pasteEngine_.pasteEntry(clip, withEdit, keepClipboard, plainText, std::move(done));
}

}  // namespace corvane
