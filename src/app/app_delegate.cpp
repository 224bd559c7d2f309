#include "app/app_delegate.h"

#include <algorithm>

#include "actions/keyboard_variant_rows.h"
#include "app/analysis_text.h"
#include "base/log.h"
#include "base/text.h"
#include "capture/screenshot_import.h"
#include "menu/clip_menu_rows.h"
#include "menu/menu_search_filters.h"
#include "menu/panel_placement.h"
#include "paste/edited_image_item.h"
#include "paste/menu_placement.h"
#include "platform/work_slots.h"
#include "smartfolders/sensitive_masking.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// Stands in for a missing HTML converter: HTML previews are then simply not made.
HtmlConverter& unreadableHtml() {
    struct Unreadable : HtmlConverter {
        std::optional<RichText> convertHtml(std::string_view) override { return std::nullopt; }
    };
    static Unreadable converter;
    return converter;
}

// A build that cannot open a product page never asks for a rating.
class NoReviewRequester : public ReviewRequester {
  public:
    bool canRequestReview() const override { return false; }
    void requestReview() override {}
};

ReviewRequester& reviewRequesterOf(const AppPorts& ports) {
    static NoReviewRequester none;
    return ports.reviewRequester ? *ports.reviewRequester : none;
}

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

AppDelegate::AppDelegate(AppPorts ports)
    : ports_(ports),
      store_(SnippetStore::makeDefault(ports.paths, ports.loop.now())),
      smartPluginRegistry_(SmartPluginRegistry::shared()),
      menu_(Menu::make()),
      screenshotMonitorQueue_(ports.makeSerialQueue(kScreenshotQueueLabel)),
      imageOCRQueue_(ports.makeSerialQueue(kImageOCRQueueLabel)),
      historyWriteQueue_(ports.makeSerialQueue(kHistoryWriteQueueLabel)),
      pasteboardCaptureQueue_(ports.makeSerialQueue(kPasteboardCaptureQueueLabel)),
      translationQueue_(ports.makeSerialQueue(kTranslationQueueLabel)),
      appServices_(AppServices::make(currentDistributionChannel(ports.bundle),
                                     AppServices::Ports{ports.defaults, ports.workspace, ports.selfUpdater})),
      achievementStore_(ports.defaults, ports.notifications, ports.loop,
                        DayKeyCalendar::fromEnvironment(
                            [&app = ports.application](const char* name) { return app.environment(name); })),
      achievementCelebrationPresenter_(
          ports.loop, &ports.application,
          // A celebration must not take a paste's keystroke: it shows once the paste road is idle.
          AchievementCelebrationPresenter::PasteGate{
              [this] { return pasteEngine_.isPasteInFlight(); },
              [this](std::function<void()> settled) { pasteEngine_.whenPasteSettled(std::move(settled)); }}),
      flags_(ports.defaults,
             [&app = ports.application](const std::string& name) { return app.environment(name); }),
      system_(SystemIntegration::Ports{ports.workspace, ports.application, ports.alerts, ports.bundle,
                                       ports.defaults, ports.accessibility, ports.loginItem, ports.terminal,
                                       ports.keyEvents}),
      history_(ports.loop, ports.defaults, smartPluginRegistry_,
               store_->dataFolder() / "clipboard-history.json", historyWriteQueue_.get(),
               ClipHistory::Hooks{
                   [this](std::size_t length, const std::optional<std::string>& bundleIdentifier) {
                       achievementStore_.recordCapture(length, bundleIdentifier);
                   },
                   [this](const std::string& storageKey, const Bytes& png) {
                       imageOCR_.requestImageOCR(storageKey, png);
                   },
                   [this] {
                       const bool shown = customMenu_.isPopoverShown();
                       customMenu_.scheduleCustomMenuRefresh(false, shown, shown ? 0.0 : 0.06);
                   },
               }),
      clipPins_(ports.loop, history_.pins(), history_, [this] { achievementStore_.recordPin(); }),
      pasteboardMonitor_(
          ports.loop, ports.pasteboard, ports.workspace, *pasteboardCaptureQueue_, smartPluginRegistry_,
          PasteboardMonitor::Callbacks{
              [this](const CapturedClip& clip) {
                  history_.recordClipboardEntry(clip.text, clip.items, clip.imagePNGData, clip.sourceAppName,
                                                clip.sourceAppBundleIdentifier, {}, clip.textTags);
              },
              // With translation off the request clears the translation state and closes the panel.
              [this](const std::string& text, bool force) {
                  translation_.translateClipboardIfNeeded(text, force);
              },
          }),
      clipImages_(ports.workspace),
      statusMenu_(
          menu_, smartPluginRegistry_,
          StatusMenuBuilder::Ports{ports.loop, ports.defaults, ports.eventMonitors, ports.menuPresenter,
                                   ports.menuItemViews},
          StatusMenuBuilder::Sources{
              [this]() -> const std::vector<RecentClipboardEntry>& { return history_.recentClipboard(); },
              [this]() -> const SmartFolderClipboard& { return history_.smartFolderClipboard(); },
              [this]() -> const std::vector<Snippet>& { return store_->rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return store_->groups(); },
              [this] { return flags_.enabledSmartFolderKinds(); },
              [this] { return flags_.isMenuSearchEnabled(); },
              [this] { return flags_.isTranslationEnabled(); },
              [this] { return flags_.isMenuTimingLogEnabled(); },
              // Only the text is read: a full snapshot would fetch every type the owner offers (a
              // screenshot's pixels too) at every rebuild.
              [this]() -> std::optional<std::string> {
                  auto text = ports_.pasteboard.string();
                  if (!text) return std::nullopt;
                  auto t = trimmed(*text);
                  if (t.empty()) return std::nullopt;
                  return t;
              },
              [this] { return translation_.translatedClipboardText(); },
              [this] { return translation_.isTranslatingClipboard(); },
          },
          menuRowHooks(),
          StatusMenuBuilder::Hooks{[this] { history_.expireTimedPins(ports_.loop.now()); },
                                   [this] { updateStatusItemIcon(); },
                                   [this](MenuSearchField& field) { openMenu_.menuSearchFieldEdited(field); }}),
      richTextReader_(ports.htmlConverter ? *ports.htmlConverter : unreadableHtml()),
      openMenu_(OpenStatusMenu::Ports{ports.loop, ports.eventMonitors, ports.menuPresenter, statusMenu_},
                OpenStatusMenu::Hooks{
                    [this] { achievementStore_.recordMenuOpen(); },
                    [this] { pasteboardMonitor_.checkPasteboard(); },
                    [this] { history_.expireTimedPins(ports_.loop.now()); },
                    [this](const Uuid& id) { return history_.recentEntry(id); },
                    [this]() -> const std::vector<Snippet>& { return store_->rootSnippets(); },
                    [this]() -> const std::vector<SnippetGroup>& { return store_->groups(); },
                    [this](const std::string& key, std::uint64_t flags) {
                        return performMenuShortcut(key, flags);
                    },
                    [this] { statusMenu_.focusMenuSearchField(); },
                }),
      customMenu_(ports.loop, ports.notifications,
                  CustomMenuController::Hooks{
                      [this] { pasteboardMonitor_.checkPasteboard(); },
                      [this] { history_.expireTimedPins(ports_.loop.now()); },
                      [this] { return statusMenu_.hints().nextMenuHint(); },
                      [this](std::optional<std::string> hint) {
                          statusMenu_.hints().setOpenMenuHintText(std::move(hint));
                      },
                      [this] { return statusMenu_.hints().openMenuHintText(); },
                      [this] { return statusMenu_.buildDetachedMenu(MenuVariant::main, false, ""); },
                  },
                  MenuMirror::Sources{
                      [this](const Uuid& id) { return history_.recentEntry(id); },
                      [this](const MenuItem& item, Menu& menu) {
                          return statusMenu_.hydrateActionSubmenu(item, menu);
                      },
                      nullptr,
                      &richTextReader_,
                      {},
                  }),
      trackerBaseURLs_(ports.defaults, ports.application, [this] { rebuildMenu(); }),
      imageOCR_(ports.loop, ports.defaults, ports.notifications, ports.textRecognizer, *imageOCRQueue_,
                ImageOCR::Hooks{
                    [this] { return customMenu_.isPopoverShown(); },
                    [this] { return statusMenu_.rootMenuIsOpen(); },
                    [this] { rebuildMenu(); },
                    [this] { openMenu_.emptyAdvancedMenuItemCache(); },
                    [this] { return flags_.isSensitiveDataMaskingEnabled(); },
                    [](const std::string& text) { return maskSensitiveData(text); },
                    [this] { return std::shared_ptr<MenuActionTarget>(weak_from_this().lock()); },
                }),
      screenshots_(ports.folderWatcher
                       ? std::make_unique<ScreenshotMonitor>(
                             ports.loop, ports.defaults, ports.paths, *ports.folderWatcher,
                             *screenshotMonitorQueue_,
                             ScreenshotMonitor::Hooks{
                                 [this] { return flags_.isSmartFolderEnabled(SmartFolderKind::screenshots); },
                                 [this](const Bytes& png) { recordScreenshotClip(history_, png); },
                             })
                       : nullptr),
      hotKeys_(HotKeyController::Ports{ports.loop, ports.defaults, hotKeysOf(ports), ports.eventMonitors},
               HotKeyController::Hooks{
                   [this] { focusTracker_.captureFocusedElement(true); },
                   [this] { return flags_.isCustomMenuEnabled() && customMenu_.canShowPanel(); },
                   [this](ScreenPoint pointer) { customMenu_.showCustomMenu(pointer); },
                   [this] { statusMenu_.setCurrentMenuVariant(MenuVariant::pasteHotKey); },
                   [this] { rebuildMenu(); },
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
                   [this] {
                       MenuExtent extent;
                       extent.estimatedHeight = estimatedMenuHeight(*menu_, nullptr);
                       extent.widestItemWidth = statusMenu_.widestMenuItemWidth();
                       return extent;
                   },
                   [this](ScreenPoint at) {
                       ports_.menuPresenter.popUp(
                           menu_, ports_.screens ? ports_.screens->desktopCoordinates().toDesktop(at) : at);
                   },
                   [this] { handleTranslateHotKey(); },
                   [this] { return pasteboardMonitor_.io().currentPasteboardString(); },
                   [this](const std::string& text, bool withEdit, bool keepClipboard) {
                       pasteText(text, withEdit, keepClipboard);
                   },
                   [this] { return pasteEngine_.ensureAccessibilityPermission(); },
                   [this](std::function<void(bool)> done) {
                       // The layout-cycle hot key is the one caller: the selection it copies only passes
                       // through the clipboard, so the poll must not record it (its completion adopts it).
                       pasteboardMonitor_.suppressClipboardCapture(kCycleCaptureSuppression);
                       copyBridge_.copySelectionFromFrontmostApp(std::move(done));
                   },
                   [this](bool arrived) { cycleKeyboardLayout(arrived); },
                   [this] { appendSelectionToClipboard(); },
                   [this] { return visibleRecentClipboard(); },
                   [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                          bool plainText) { pasteEntry(entry, withEdit, keepClipboard, plainText); },
               }),
      keyboardLayouts_(
          ports.defaults, ports.keyboardInputSources,
          KeyboardLayouts::Hooks{
              [this] { return pasteboardMonitor_.io().currentPasteboardTrimmedString(); },
              [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  pasteText(text, withEdit, keepClipboard);
              },
              [this](bool force) { pasteboardMonitor_.captureClipboard(force); },
              [this] { pasteboardMonitor_.adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
          }),
      translation_(
          TranslationController::Ports{
              ports.loop, ports.defaults, *translationQueue_, ports.languageRecognizer, ports.translator,
              localePreferencesFromEnvironment(
                  [&app = ports.application](const char* name) { return app.environment(name); })},
          TranslationController::Hooks{
              // An open menu shows the new translation at once; a closed one is rebuilt when it opens.
              [this] {
                  if (statusMenu_.rootMenuIsOpen()) rebuildMenu();
              },
              [this] { translateHotKey_.refreshPanelIfVisible(); },
              [this] { translateHotKey_.closeTranslateHotKeyPanel(); },
              [this] { rebuildMenu(); },
              [this] { achievementStore_.recordTranslation(); },
              [this] { return pasteboardMonitor_.io().currentPasteboardTrimmedString(); },
              // A visible settings window rebuilds its pages when the languages it shows changed.
              [this] {
                  if (const auto& controller = settings_.settingsWindowController())
                      controller->availableTranslationLanguagesDidChange();
              },
          }),
      focusTracker_(ports.loop, ports.workspace, ports.accessibility),
      pasteEngine_(
          PasteEngine::Ports{ports.loop, ports.pasteboard, ports.workspace, ports.accessibility,
                             ports.keyEvents, ports.editBeforePaste ? *ports.editBeforePaste : standInEditor_,
                             achievementStore_},
          PasteEngine::Hooks{
              [this](std::int64_t count) { pasteboardMonitor_.adoptPasteboardChangeCount(count); },
              [this](std::int64_t count) { pasteboardMonitor_.markPasteboardChangeIgnored(count); },
              [this] { return pasteboardMonitor_.io().capturePasteboardItems(); },
              [this](const std::vector<PasteboardItem>& items, const std::string& text) {
                  pasteboardMonitor_.io().writeClipToPasteboard(items, text);
              },
              [this] { return focusTracker_.lastFocusedApplication(); },
              [this] { return focusTracker_.lastFocusedElement(); },
              [this] { system_.showPastePermissionAlert({PastePermission::accessibility}); },
              [this](const Uuid& id) { history_.incrementUsage(id); },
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
              [this](double seconds) { pasteboardMonitor_.suppressClipboardCapture(seconds); },
              [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              [this] { pasteboardMonitor_.adoptPasteboardChangeCount(ports_.pasteboard.changeCount()); },
              [this] { return pasteboardMonitor_.io().currentPasteboardTrimmedString(); },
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
              [this](double seconds) { pasteboardMonitor_.suppressClipboardCapture(seconds); },
              [this] { return focusTracker_.selectedTextViaAccessibility(); },
              [this](std::function<void(bool)> done) {
                  copyBridge_.copySelectionFromFrontmostApp(std::move(done));
              },
              [this] { pasteboardMonitor_.captureClipboard(true); },
              [this] { achievementStore_.recordAppendCopy(); },
              [this](const std::string& joined) { appendCopyConfirmation_.showAppendCopyHUD(joined); },
          }),
      menuActions_(MenuPasteActions::Ports{ports.loop, *store_, achievementStore_, ports.eventMonitors},
                   MenuPasteActions::Hooks{
                       [this](const Uuid& id) { return history_.recentEntry(id); },
                       [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                              bool plainText, PasteEngine::OutcomeHandler done) {
                           pasteEntry(entry, withEdit, keepClipboard, plainText, std::move(done));
                       },
                       [this](const std::string& text, bool withEdit, bool keepClipboard,
                              PasteEngine::OutcomeHandler done) {
                           pasteText(text, withEdit, keepClipboard, std::move(done));
                       },
                       [this](const Uuid& id) { history_.incrementUsage(id); },
                       [this](double delay) { scheduleReviewPromptIfNeeded(delay); },
                       [this] { rebuildMenu(); },
                       [this] { return pasteboardMonitor_.io().currentPasteboardTrimmedString(); },
                       [this] { return visibleRecentClipboard(); },
                       [this](const std::vector<RecentClipboardEntry>& clips) {
                           return filteredRecentClipboard(clips, statusMenu_.menuSearchQuery(),
                                                          ClipMenuRows(ports_.defaults, smartPluginRegistry_, {}));
                       },
                       [this](const std::vector<Snippet>& snippets) { return smartSortedSnippets(snippets); },
                       [this](const std::vector<Snippet>& snippets) {
                           return filteredSnippets(snippets, statusMenu_.menuSearchQuery());
                       },
                       [this] { return statusMenu_.menuSearchQuery(); },
                   }),
      statusItemIcon_(ports.statusItem, supportPreferences_, ports.assets),
      settings_(
          ports.loop, [this] { refreshTranslationAvailability(); },
          ports.makeSettingsWindowController
              ? ports.makeSettingsWindowController
              : SettingsOpener::MakeController(
                    [] { return std::make_shared<PlaceholderSettingsWindowController>(); })),
      achievementUnlocks_(
          ports.notifications, ports.loop, achievementStore_,
          [this](const CorvaneAchievementDefinition& definition, std::int64_t value, Date at) {
              achievementCelebrationPresenter_.enqueue(definition, value, at);
          }),
      reviewPrompt_(
          ReviewPrompt::Ports{ports.loop, ports.defaults, ports.alerts, ports.application,
                              reviewRequesterOf(ports)},
          ReviewPrompt::Sources{
              [this] {
                  std::vector<std::int64_t> counts;
                  for (const auto& entry : history_.recentClipboard()) counts.push_back(entry.usageCount);
                  return counts;
              },
              [this]() -> const std::vector<Snippet>& { return store_->rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return store_->groups(); },
              // The alert must not take a paste's keystroke: it waits until the paste road is idle.
              [this] { return pasteEngine_.isPasteInFlight(); },
              [this](std::function<void()> settled) { pasteEngine_.whenPasteSettled(std::move(settled)); },
          }),
      contextActionRows_(textAnalysisCache_, trackerBaseURLs_,
                         ContextActionRows::Hooks{
                             [this] { return flags_.isSensitiveDataMaskingEnabled(); },
                             [this] { return std::shared_ptr<MenuActionTarget>(weak_from_this().lock()); },
                         }),
      clipActions_(
          ClipActions::Ports{ports.workspace, ports.alerts, ports.eventMonitors, trackerBaseURLs_},
          ClipActions::Hooks{
              [this](const Uuid& id) { return history_.recentEntry(id); },
              [this](const RecentClipboardEntry& entry) { return analysisText(entry); },
              [this]() -> const std::vector<Snippet>& { return store_->rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return store_->groups(); },
              [this](const std::string& command, bool run) { system_.runInTerminal(command, run); },
              [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  pasteText(text, withEdit, keepClipboard);
              },
              [this](const std::string& id) { return keyboardLayouts_.selectKeyboardInputSource(id); },
          }) {
    customMenu_.attachPanel(
        CustomMenuController::PanelPorts{&ports.eventMonitors, ports.panelWindows, ports.screens,
                                         &ports.statusItem, &ports.application, &ports.workspace,
                                         ports.customMenuContent},
        CustomMenuController::PanelHooks{
            [this](const std::string& key, std::uint64_t flags) { return performMenuShortcut(key, flags); },
            [this](CustomMenuClickTarget target) {
                using Target = OpenStatusMenu::ClickTarget;
                const Target mapped = target == CustomMenuClickTarget::statusItem   ? Target::statusItem
                                      : target == CustomMenuClickTarget::panel      ? Target::panel
                                      : target == CustomMenuClickTarget::panelChild ? Target::panelChild
                                                                                    : Target::none;
                openMenu_.handleCustomMenuMouseDown(
                    mapped, OpenStatusMenu::CustomPanel{
                                [this] { return customMenu_.isPopoverShown(); },
                                [this] { customMenu_.closeCustomMenu(); },
                                [this](double at) { customMenu_.setCustomMenuDismissedByStatusItemAt(at); }});
            },
        });
}

bool AppDelegate::keyboardVariantMenuItems(Menu& submenu, const std::string& text) {
    return appendKeyboardVariantMenuItems(keyboardLayouts_.keyboardLayoutVariants(text), submenu,
                                          flags_.isSensitiveDataMaskingEnabled(),
                                          std::shared_ptr<MenuActionTarget>(weak_from_this().lock()));
}

AnalysisText AppDelegate::analysisText(const RecentClipboardEntry& entry) {
    return corvane::analysisText(
        entry, imageOCR_, [this](const RecentClipboardEntry& clip) { return history_.storageKey(clip); });
}

ClipMenuRows::Hooks AppDelegate::menuRowHooks() {
    ClipMenuRows::Hooks hooks;
    hooks.now = [this] { return ports_.loop.now(); };
    hooks.storageKey = [this](const RecentClipboardEntry& entry) { return history_.storageKey(entry); };
    hooks.isFolderPinned = [this](SmartFolderKind kind, const std::string& storageKey) {
        return history_.smartFolderPinnedTexts(kind).count(storageKey) > 0;
    };
    hooks.detectAutoTags = [this](const std::string& text) {
        const auto t = trimmed(text);
        if (t.empty()) return AutoTagSet{};
        return smartPluginRegistry_.detectTags(t, SmartDetectionUtilities::forText(t));
    };
    hooks.menuImage = [this](const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) {
        return clipImages_.menuImage(entry, clipPins_.pinBadgeState(entry, kind));
    };
    hooks.sourceLine = [this](const RecentClipboardEntry& entry) {
        return recentEntrySourceLine(entry, ports_.loop.now());
    };
    hooks.analysisText = [this](const RecentClipboardEntry& entry) { return analysisText(entry); };
    hooks.appendContextActions = [this](Menu& submenu, const std::string& text, const std::string& identifier,
                                        const ContextActionSelectors& selectors) {
        return appendContextActions(submenu, text, identifier, selectors);
    };
    hooks.hasKeyboardLayoutVariants = [this](const std::string& text) {
        return !keyboardLayouts_.keyboardLayoutVariants(text).empty();
    };
    hooks.keyboardVariantMenuItems = [this](Menu& submenu, const std::string& text) {
        return keyboardVariantMenuItems(submenu, text);
    };
    hooks.imageOCRMenuSection = [this](const AnalysisText& analysis, Menu& submenu) {
        return imageOCR_.imageOCRMenuSection(analysis.text, analysis.isRecognizing, submenu);
    };
    return hooks;
}

void AppDelegate::pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard,
                             bool plainText, PasteEngine::OutcomeHandler done) {
    PasteClip clip{entry.id, entry.text, entry.payloadItems, std::nullopt};
    // Shares the clip's buffer when the clip keeps shared bytes, copies it otherwise.
    if (entry.imagePNGData) clip.imagePNGData = *entry.imagePNGData;
    pasteEngine_.pasteEntry(clip, withEdit, keepClipboard, plainText, std::move(done));
}

void AppDelegate::copyEditedImage(const Bytes& pngData) {
    pasteboardMonitor_.io().writeClipToPasteboard({editedImageItem(pngData)}, "");
    pasteboardMonitor_.adoptPasteboardChangeCount(ports_.pasteboard.changeCount() - 1);
    pasteboardMonitor_.captureClipboard(false);
}

void AppDelegate::copyOwnItems(const std::vector<PasteboardItem>& items) {
    if (items.empty()) return;
    ports_.pasteboard.writeItems(items);
    pasteboardMonitor_.markPasteboardChangeIgnored(ports_.pasteboard.changeCount());
}

AppDelegate::~AppDelegate() {
    if (achievementUnlockedObserver_) ports_.notifications.removeObserver(*achievementUnlockedObserver_);
}

void AppDelegate::applicationDidFinishLaunching() {
    step("isAnotherInstanceRunning");
    if (auto other = system_.otherInstance()) {
        stoppedAtInstanceCheck_ = true;
        logLine("App", "another instance is running (pid " + std::to_string(other->processIdentifier) + ")");
        ports_.application.terminate();
        return;
    }
    step("setActivationPolicy");
    ports_.application.setActivationPolicy(ActivationPolicy::accessory);
    step("checkAccessibilityWithPrompt");
    system_.checkAccessibilityWithPrompt();
    step("observeAchievementUnlocks");
    observeAchievementUnlocks();
    step("setToolTip");
    ports_.statusItem.setToolTip(texts::appTooltip());
    step("updateStatusItemIcon");
    updateStatusItemIcon();
    step("setMenuDelegate");
    menu_->setDelegate(std::static_pointer_cast<MenuDelegate>(shared_from_this()));
    statusMenu_.setResponders(std::static_pointer_cast<MenuActionTarget>(shared_from_this()),
                              std::static_pointer_cast<MenuDelegate>(shared_from_this()));
    customMenu_.setDefaultReceiver(std::static_pointer_cast<MenuActionTarget>(shared_from_this()));
    step("loadClipboardHistory");
    history_.loadClipboardHistory();
    step("startClipboardTimer");
    pasteboardMonitor_.startClipboardTimer();
    step("screenshotMonitoring");
    if (flags_.isSmartFolderEnabled(SmartFolderKind::screenshots)) {
        refreshScreenshotMonitoring();
    } else {
        stopScreenshotMonitoring();
    }
    step("startFocusTracking");
    focusTracker_.startFocusTracking();
    step("loadKeyboardLayoutMaps");
    keyboardLayouts_.loadKeyboardLayoutMaps();
    step("refreshTranslationAvailability");
    if (flags_.isTranslationEnabled()) refreshTranslationAvailability();
    step("registerHotKeys");
    hotKeys_.registerHotKeys();
    step("rebuildMenu");
    rebuildMenu();
    step("configurePopover");
    customMenu_.configurePopover();
    step("applyStatusItemMode");
    applyStatusItemModeSwitch();
    step("scheduleCustomMenuRefresh");
    customMenu_.scheduleCustomMenuRefresh(false, false, 0);
    step("startUpdateProvider");
    appServices_.updateProvider->start();
    step("promptLaunchAtLoginIfNeeded");
    system_.promptLaunchAtLoginIfNeeded();
    step("scheduleReviewPromptIfNeeded");
    // Said either way, so that whoever watches the launch knows whether a question is coming.
    logLine("Review", reviewPrompt_.isDue() ? "the review question is due; it is asked shortly"
                                            : "the review question is not due");
    scheduleReviewPromptIfNeeded(2.0);
    step("showFeedbackIfAsked");
    const auto args = ports_.application.arguments();
    if (std::find(args.begin(), args.end(), "--show-feedback") != args.end())
        openSettings(SettingsSelection::of(SettingsSelection::Page::feedback));
}

void AppDelegate::applicationWillTerminate() {
    step("stopTimers");
    pasteboardMonitor_.stopClipboardTimer();
    focusTracker_.stopFocusTracking();
    step("stopScreenshotMonitoring");
    stopScreenshotMonitoring();
    step("cancelTranslationTasks");
    translation_.cancelTasks();
    step("cancelImageOCR");
    // A recognition can take seconds; the quit must not wait for it, nor store what it finds.
    imageOCR_.cancelImageOCR();
    step("removeAchievementObserver");
    if (achievementUnlockedObserver_) {
        ports_.notifications.removeObserver(*achievementUnlockedObserver_);
        achievementUnlockedObserver_.reset();
    }
    step("persistHistoryNow");
    // A copy that quit at the instance check loaded nothing and must not replace the running copy's file.
    if (history_.hasLoaded()) history_.persistHistoryNow(true);
    step("removeMenuShortcutMonitor");
    openMenu_.removeMenuShortcutMonitor();
    step("removeModifierFlagsMonitors");
    openMenu_.removeModifierFlagsMonitors();
    step("unregisterHotKeys");
    hotKeys_.unregisterHotKeys();
}

void AppDelegate::applyStatusItemModeSwitch() {
    customMenu_.closeCustomMenu();
    // Without panel windows (a desktop that cannot show them) the native menu stays.
    if (flags_.isCustomMenuEnabled() && customMenu_.canShowPanel()) {
        ports_.statusItem.setMenu(nullptr);
        ports_.statusItem.setLeftMouseUpAction([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->customMenu_.toggleCustomMenu();
        });
        return;
    }
    ports_.statusItem.setLeftMouseUpAction(nullptr);
    ports_.statusItem.setMenu(menu_);
}

void AppDelegate::refreshTranslationAvailability() {
    translation_.refreshTranslationAvailability();
}

void AppDelegate::stopScreenshotMonitoring() {
    if (screenshots_) screenshots_->stopScreenshotMonitoring();
}

void AppDelegate::refreshScreenshotMonitoring() {
    if (screenshots_) screenshots_->refreshScreenshotMonitoring();
}

void AppDelegate::observeAchievementUnlocks() {
    achievementUnlockedObserver_ = achievementUnlocks_.observeAchievementUnlocks();
}

std::vector<RecentClipboardEntry> AppDelegate::visibleRecentClipboard() const {
    return ClipMenuRows(ports_.defaults, smartPluginRegistry_, {})
        .visibleRecentClipboard(history_.recentClipboard());
}

std::vector<Snippet> AppDelegate::smartSortedSnippets(const std::vector<Snippet>& snippets) const {
    return ClipMenuRows(ports_.defaults, smartPluginRegistry_, {}).smartSortedSnippets(snippets);
}

void AppDelegate::performMenuAction(MenuAction action, const MenuItem& sender) {
    if (ClipActions::handlesAction(action)) {
        clipActions_.performMenuAction(action, sender);
        return;
    }
    if (menuActions_.perform(action, sender)) return;
    if (ClipActions::handlesAction(action)) {
        clipActions_.performMenuAction(action, sender);
        return;
    }
    switch (action) {
        case MenuAction::togglePinRecentSnippet: {
            auto object = sender.representedString();
            if (!object) return;
            auto target = ClipPins::parsePinTarget(*object);
            if (!target) return;
            clipPins_.togglePin(target->id, target->kind);
            rebuildMenu();
            return;
        }
        case MenuAction::pinRecentSnippetForHour:
        case MenuAction::pinRecentSnippetForDay: {
            auto object = sender.representedString();
            if (!object) return;
            auto target = ClipPins::parsePinTarget(*object);
            if (!target) return;
            clipPins_.pinForDuration(
                target->id, target->kind,
                action == MenuAction::pinRecentSnippetForHour ? ClipPins::kPinHour : ClipPins::kPinDay);
            rebuildMenu();
            return;
        }
        case MenuAction::openGeneralSettings:
            settings_.openGeneralSettings();
            return;
        case MenuAction::openAchievementsSettings:
            settings_.openAchievementsSettings();
            return;
        case MenuAction::pasteTranslatedClipboard:
            translateHotKey_.pasteTranslatedClipboard(sender.representedString());
            return;
        case MenuAction::pasteTranslatedClipboardFromButton:
            translateHotKey_.pasteTranslatedClipboardFromButton(sender.toolTip().value_or(""));
            return;
        case MenuAction::terminate:
            ports_.application.terminate();
            return;
        default:
            return;
    }
}

}  // namespace corvane
