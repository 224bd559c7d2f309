/*
 * Builds the status menu, the open-menu handling, the custom menu panel, the context-action rows,
 * the clip actions and the menu paste actions, and connects them to the capture, store, paste
 * road, achievements and flags peers. Almost every part gets its data and actions through lambdas
 * that capture this, so each call reads the peers' state at that moment. Those lambdas are valid
 * only while this object lives. The constructor body attaches the panel, the thumbnail callback
 * and the recognition observer once every member exists, and the destructor removes the observer
 * again.
 */
#include "app/menus_assembly.h"

#include "actions/keyboard_variant_rows.h"
#include "app/analysis_text.h"
#include "app/clipboard_text.h"
#include "base/log.h"
#include "base/text.h"
#include "history/auto_tags.h"
#include "menu/clip_menu_rows.h"
#include "menu/image_ocr_section.h"
#include "menu/menu_search_filters.h"
#include "paste/menu_placement.h"
#include "paste/translated_row_view.h"

namespace corvane {
namespace {

// Stands in for a missing HTML converter: HTML previews are then simply not made.
HtmlConverter& unreadableHtml() {
    // Every conversion yields nothing, so richTextReader_ always has a converter to refer to even
    // when the ports provide none.
    struct Unreadable : HtmlConverter {
        std::optional<RichText> convertHtml(std::string_view) override { return std::nullopt; }
    };
    // It holds no state, so one function-local static serves every assembly for the life of the
    // process.
    static Unreadable converter;
    return converter;
}

// The tags the menu's snippet rows use: those a clip of the same text gets, found the way the capture
// and the history's load find them (in the same first bytes of a long text). Reads only the registry and
// the text, so it may run on any thread.
AutoTagSet detectSnippetTextTags(const SmartPluginRegistry& registry, const std::string& text) {
    // The detected tags are copied into an AutoTagSet, the form the row hooks and the snippet tag
    // table hold.
    const auto tags = detectTextTags(registry, text);
    return AutoTagSet(tags.begin(), tags.end());
}

}  // namespace

// Each Sources, Hooks and Ports lambda below is called later, when a menu is built, opened or
// clicked, so it sees the history, the store and the flags as they are at that moment.
MenusAssembly::MenusAssembly(const AppPorts& ports, Peers peers, Callbacks callbacks)
    : ports_(ports),
      peers_(peers),
      callbacks_(std::move(callbacks)),
      menu_(Menu::make()),
      thumbnailQueue_(ports.makeSerialQueue("com.hollowmintstudio.Corvane.menu-thumbnails")),
      clipImages_(ports.workspace),
      statusMenu_(
          menu_, peers.registry,
          StatusMenuBuilder::Ports{ports.loop, ports.defaults, ports.eventMonitors, ports.menuPresenter,
                                   ports.menuItemViews},
          StatusMenuBuilder::Sources{
              .recentClipboard = [this]() -> const std::vector<RecentClipboardEntry>& {
                  // Rows come from listedClips, so while the history is still loading, the menu
                  // lists the clips recorded during the load.
                  return listedClips();
              },
              .smartFolderClipboard = [this]() -> const SmartFolderClipboard& {
                  // Smart folders are read straight from the history, not from listedClips.
                  return peers_.capture.history().smartFolderClipboard();
              },
              .rootSnippets = [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              .groups = [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              .libraryRevision = [this]() -> std::optional<std::uint64_t> { return peers_.store.revision(); },
              .enabledSmartFolderKinds = [this] { return peers_.flags.enabledSmartFolderKinds(); },
              .isMenuSearchEnabled = [this] { return peers_.flags.isMenuSearchEnabled(); },
              .isTranslationEnabled = [this] { return peers_.flags.isTranslationEnabled(); },
              .isMenuTimingLogEnabled = [this] { return peers_.flags.isMenuTimingLogEnabled(); },
              // Whether there is text comes from the capture's read of the clipboard's change, or from
              // one read on the capture queue that the capture shares: never from the owner on the main
              // thread (it can take seconds, and run to hundreds of megabytes). Until that read has
              // ended the rows cannot save, and the menus are rebuilt once it has.
              .currentPasteboardTrimmedString = nullptr,
              .clipboardHoldsText = [this] { return clipboardHoldsTextForRows(); },
              .translatedClipboardText =
                  [this] { return peers_.pasteRoad.translation().translatedClipboardText(); },
              .isTranslatingClipboard =
                  [this] { return peers_.pasteRoad.translation().isTranslatingClipboard(); },
              .isHistoryLoading = [this] { return peers_.capture.history().isLoading(); },
          },
          menuRowHooks(),
          StatusMenuBuilder::Hooks{
              .expireTimedPins = [this] { peers_.capture.expireTimedPins(); },
              .updateStatusItemIcon = [this] { callbacks_.updateStatusItemIcon(); },
              .menuSearchFieldEdited =
                  [this](MenuSearchField& field) { openMenu_.menuSearchFieldEdited(field); },
              .willBuildRows =
                  [this] {
                      // Before rows are built, the image cache is given the ids that this build
                      // lists: the listed clips together with the smart-folder clips.
                      const auto& history = peers_.capture.history();
                      clipImages_.beginMenuBuild(
                          listedClipIds(listedClips(), history.smartFolderClipboard()));
                  }}),
      richTextReader_(ports.htmlConverter ? *ports.htmlConverter : unreadableHtml()),
      openMenu_(
          OpenStatusMenu::Ports{ports.loop, ports.eventMonitors, ports.menuPresenter, statusMenu_},
          OpenStatusMenu::Hooks{
              .recordMenuOpen = [this] { peers_.achievements.recordMenuOpen(); },
              .checkPasteboard = [this] { peers_.capture.pasteboardMonitor().checkPasteboard(); },
              .expireTimedPins = [this] { peers_.capture.expireTimedPins(); },
              .recentEntry = [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              .rootSnippets = [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              .groups = [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              .performMenuShortcut = [this](const std::string& key,
                                            std::uint64_t flags) { return performMenuShortcut(key, flags); },
              .focusMenuSearchField = [this] { statusMenu_.focusMenuSearchField(); },
          }),
      customMenu_(
          ports.loop, ports.notifications,
          CustomMenuController::Hooks{
              .checkPasteboard = [this] { peers_.capture.pasteboardMonitor().checkPasteboard(); },
              .expireTimedPins = [this] { peers_.capture.expireTimedPins(); },
              .nextMenuHint = [this] { return statusMenu_.hints().nextMenuHint(); },
              .setOpenMenuHintText =
                  [this](std::optional<std::string> hint) {
                      // The custom menu reads and sets its hint through the status menu's hints,
                      // so the two menus share one hint text.
                      statusMenu_.hints().setOpenMenuHintText(std::move(hint));
                  },
              .openMenuHintText = [this] { return statusMenu_.hints().openMenuHintText(); },
              .buildMainMenu = [this] { return statusMenu_.buildDetachedMenu(MenuVariant::main, false, ""); },
              .recordMenuOpen = [this] { peers_.achievements.recordMenuOpen(); },
              .timing = &statusMenu_.timing(),
              .isInUse = [this] { return peers_.flags.isCustomMenuEnabled(); },
              .keptRun = [this](const Menu& menu) -> std::optional<CustomMenuKeptRun> {
                  // A run is given to the panel only when the status menu reports kept group rows
                  // for this menu: their identity, first row and count. Otherwise there is none.
                  const auto rows = statusMenu_.keptGroupRows(menu);
                  if (!rows) return std::nullopt;
                  return CustomMenuKeptRun{rows->identity, rows->first, rows->count};
              },
              .panelDidClose = [this] { clipImages_.releasePreviewPictures(); },
          },
          MenuMirror::Sources{
              .recentEntry = [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              .hydrateActionSubmenu =
                  [this](const MenuItem& item, Menu& menu) {
                      // Action submenus in the mirrored panel are filled by the status menu's own
                      // code, so both menus show the same actions.
                      return statusMenu_.hydrateActionSubmenu(item, menu);
                  },
              .openMenuHintText = nullptr,
              .reader = &richTextReader_,
              .defaultReceiver = {},
              .previewPicture =
                  [this](const RecentClipboardEntry& entry) { return clipImages_.previewPicture(entry); },
          }),
      trackerBaseURLs_(ports.defaults, ports.application, [this] { rebuildMenu(); }),
      contextActionRows_(textAnalysisCache_, trackerBaseURLs_,
                         ContextActionRows::Hooks{
                             .isSensitiveDataMaskingEnabled =
                                 [this] { return peers_.flags.isSensitiveDataMaskingEnabled(); },
                             .actionTarget = [this] { return callbacks_.actionTarget(); },
                         }),
      clipActions_(
          ClipActions::Ports{ports.workspace, ports.alerts, ports.eventMonitors, trackerBaseURLs_},
          ClipActions::Hooks{
              .recentEntry = [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              .analysisText =
                  [this](const RecentClipboardEntry& entry) { return peers_.capture.analysisText(entry); },
              .rootSnippets = [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              .groups = [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              .runInTerminal = [this](const std::string& command,
                                      bool run) { peers_.system.runInTerminal(command, run); },
              .pasteText =
                  [this](const std::string& text, bool withEdit, bool keepClipboard) {
                      // Paste requests from clip actions go to the paste road, with the edit and
                      // keep-clipboard choices passed through unchanged.
                      peers_.pasteRoad.pasteText(text, withEdit, keepClipboard);
                  },
              .selectKeyboardInputSource =
                  [this](const std::string& id) {
                      // The result of the paste road's input-source switch is returned to the clip
                      // action.
                      return peers_.pasteRoad.keyboardLayouts().selectKeyboardInputSource(id);
                  },
          }),
      menuActions_(
          MenuPasteActions::Ports{ports.loop, peers.store, peers.achievements, ports.eventMonitors},
          MenuPasteActions::Hooks{
              .recentEntry = [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              .pasteEntry =
                  [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard, bool plainText,
                         PasteEngine::OutcomeHandler done) {
                      // The outcome handler is moved on to the paste road, which calls it once the
                      // paste engine is done.
                      peers_.pasteRoad.pasteEntry(entry, withEdit, keepClipboard, plainText, std::move(done));
                  },
              .pasteText =
                  [this](const std::string& text, bool withEdit, bool keepClipboard,
                         PasteEngine::OutcomeHandler done) {
                      peers_.pasteRoad.pasteText(text, withEdit, keepClipboard, std::move(done));
                  },
              .incrementUsage = [this](const Uuid& id) { peers_.capture.history().incrementUsage(id); },
              .scheduleReviewPromptIfNeeded =
                  [this](double delay) { callbacks_.scheduleReviewPromptIfNeeded(delay); },
              .rebuildMenu = [this] { rebuildMenu(); },
              // The rows can save once the capture knows there is text (above); the text itself is read
              // again when it is not known by the time a row is picked.
              .clipboardTextToSave =
                  [this](MenuPasteActions::Hooks::ClipboardTextThen then) {
                      // The capture's pasteboard monitor supplies the text and hands it to the
                      // row's continuation.
                      clipboardTextToSave(peers_.capture.pasteboardMonitor(), std::move(then));
                  },
              .visibleRecentClipboard = [this] { return visibleRecentClipboard(); },
              .filteredRecentClipboard =
                  [this](const std::vector<RecentClipboardEntry>& clips) {
                      // Filtering uses a ClipMenuRows made on the spot from the defaults and the
                      // registry, with an empty third argument, together with the status menu's
                      // current search query.
                      return filteredRecentClipboard(clips, statusMenu_.menuSearchQuery(),
                                                     ClipMenuRows(ports_.defaults, peers_.registry, {}));
                  },
              .smartSortedSnippets =
                  [this](const std::vector<Snippet>& snippets) { return smartSortedSnippets(snippets); },
              .filteredSnippets =
                  [this](const std::vector<Snippet>& snippets) {
                      // Snippets are filtered by the same search query as the clips.
                      return filteredSnippets(snippets, statusMenu_.menuSearchQuery());
                  },
              .menuSearchQuery = [this] { return statusMenu_.menuSearchQuery(); },
          }) {
    // Attached in the body because its hooks call menuActions_, openMenu_ and customMenu_, all of
    // which exist only once the initializer list has run.
    customMenu_.attachPanel(
        CustomMenuController::PanelPorts{&ports.eventMonitors, ports.panelWindows, ports.screens,
                                         &ports.statusItem, &ports.application, &ports.workspace,
                                         ports.customMenuContent},
        CustomMenuController::PanelHooks{
            .menuShortcut = [this](
                                const std::string& key,
                                std::uint64_t flags) { return menuActions_.menuShortcutAction(key, flags); },
            .handleCustomMenuMouseDown =
                [this](CustomMenuClickTarget target) {
                    using Target = OpenStatusMenu::ClickTarget;
                    // Maps the custom menu's click target onto OpenStatusMenu's own enum. Any
                    // value not listed becomes none.
                    const Target mapped = target == CustomMenuClickTarget::statusItem   ? Target::statusItem
                                          : target == CustomMenuClickTarget::panel      ? Target::panel
                                          : target == CustomMenuClickTarget::panelChild ? Target::panelChild
                                                                                        : Target::none;
                    // openMenu_ decides what the click does. It is given ways to ask whether the
                    // panel is shown, to close it, and to record when the status item dismissed
                    // it.
                    openMenu_.handleCustomMenuMouseDown(
                        mapped,
                        OpenStatusMenu::CustomPanel{
                            .isShown = [this] { return customMenu_.isPopoverShown(); },
                            .close = [this] { customMenu_.closeCustomMenu(); },
                            .dismissedByStatusItem =
                                [this](double at) { customMenu_.setCustomMenuDismissedByStatusItemAt(at); }});
                },
            .returnKeyboardFocus = [this] { peers_.pasteRoad.pasteEngine().returnKeyboardFocus(); },
        });
    // A thumbnail is made for the first row that shows its clip, and put in every row that waits for it:
    // an open menu or panel shows it at once.
    clipImages_.makeThumbnailsWhenShown(ports.loop, *thumbnailQueue_,
                                        [this](const ImageRef& standIn, const ImageRef& thumbnail) {
                                            statusMenu_.replaceRowImage(standIn, thumbnail);
                                            customMenu_.replaceRowImage(standIn, thumbnail);
                                        });
    // The token is kept so that the destructor can remove this observer; otherwise a recognition
    // finishing after the assembly is gone would call into a destroyed object.
    recognitionObserver_ = peers_.capture.imageOCR().recognitionFinished.observe(
        [this](const std::string&) { imageTextRecognized(); });
}

MenusAssembly::~MenusAssembly() {
    peers_.capture.imageOCR().recognitionFinished.removeObserver(recognitionObserver_);
}

void MenusAssembly::imageTextRecognized() {
    // Recognized text changes the advanced items, so their cache is emptied first. Then a shown
    // panel is told that its content changed, a closed status menu is rebuilt, and an open status
    // menu is not rebuilt here.
    openMenu_.emptyAdvancedMenuItemCache();
    if (customMenu_.isPopoverShown()) {
        ports_.notifications.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
    } else if (!statusMenu_.rootMenuIsOpen()) {
        rebuildMenu();
    }
}

bool MenusAssembly::clipboardHoldsTextForRows() {
    // The answer is false while the monitor cannot tell yet. When a read ends, the callback
    // refreshes the custom menu, unless liveness_ shows that this assembly has been destroyed.
    // clipboardTextAskedFor_ is handed over by address, so its state carries over from one call to
    // the next.
    return clipboardHoldsText(
               peers_.capture.pasteboardMonitor(), ports_.pasteboard,
               [this, alive = liveness_.weak()](const PasteboardMonitor::ClipboardText&) {
                   if (!alive.expired()) scheduleCustomMenuRefreshAfterRecording();
               },
               &clipboardTextAskedFor_)
        .value_or(false);
}

void MenusAssembly::learnClipboardText() {
    // Said either way, and why there is nothing to save, so that whoever watches the launch knows.
    const auto said = [](const PasteboardMonitor::ClipboardText& read) {
        // launchClipboardTextLine words the result; the line is logged whether or not there is
        // text.
        logDebug(logAreas::menu, launchClipboardTextLine(read));
    };
    auto& monitor = peers_.capture.pasteboardMonitor();
    // Text the monitor already knows is logged at once, and no read is started.
    if (auto known = monitor.knownClipboardText()) return said(*known);
    // Otherwise a read is started. Its result is logged and the custom menu refreshed, unless the
    // assembly is gone by the time the read ends.
    clipboardHoldsText(monitor, ports_.pasteboard,
                       [this, alive = liveness_.weak(), said](const PasteboardMonitor::ClipboardText& read) {
                           if (alive.expired()) return;
                           said(read);
                           scheduleCustomMenuRefreshAfterRecording();
                       });
}

void MenusAssembly::scheduleCustomMenuRefreshAfterRecording() {
    const bool shown = customMenu_.isPopoverShown();
    // A shown panel refreshes with no delay; a hidden one waits 0.06 seconds.
    customMenu_.scheduleCustomMenuRefresh(false, shown, shown ? 0.0 : 0.06);
}

void MenusAssembly::historyDidChange() {
    // Both menus learn of the change: the custom panel through a scheduled refresh, the status
    // menu through openMenu_.
    scheduleCustomMenuRefreshAfterRecording();
    openMenu_.historyChanged();
}

const std::vector<RecentClipboardEntry>& MenusAssembly::listedClips() const {
    const auto& history = peers_.capture.history();
    // While the history loads, only clipsRecordedDuringLoad is listed; once the load is done, the
    // full recent list is listed.
    return history.isLoading() ? history.clipsRecordedDuringLoad() : history.recentClipboard();
}

bool MenusAssembly::isCustomMenuUsable() const {
    // The custom menu needs both the flag and a controller that can show its panel.
    return peers_.flags.isCustomMenuEnabled() && customMenu_.canShowPanel();
}

std::vector<RecentClipboardEntry> MenusAssembly::visibleRecentClipboard() const {
    // Works on listedClips, so the visible list also follows the loading rule.
    return ClipMenuRows(ports_.defaults, peers_.registry, {}).visibleRecentClipboard(listedClips());
}

std::vector<Snippet> MenusAssembly::smartSortedSnippets(const std::vector<Snippet>& snippets) const {
    return ClipMenuRows(ports_.defaults, peers_.registry, {}).smartSortedSnippets(snippets);
}

MenuExtent MenusAssembly::menuExtent() {
    // The snippet section is finished before anything is measured, so the measures below are taken
    // on the finished menu.
    statusMenu_.finishSnippetSection();
    MenuExtent extent;
    // The current size is read only when the presenter's open menu is this one; otherwise
    // currentWidth and currentHeight keep their defaults.
    if (ports_.menuPresenter.openMenu() == menu_) {
        const ScreenRect shown = ports_.menuPresenter.openMenuFrame();
        extent.currentWidth = shown.width;
        extent.currentHeight = shown.height;
    }
    // The estimate is always computed from the menu's items, open or not.
    extent.estimatedHeight = estimatedMenuHeight(*menu_, nullptr);
    extent.widestItemWidth = statusMenu_.widestMenuItemWidth();
    return extent;
}

bool MenusAssembly::keyboardVariantMenuItems(Menu& submenu, const std::string& text) {
    // Masking and the action target are read from the flags and the callbacks at each call, so a
    // change shows on the next submenu built.
    return appendKeyboardVariantMenuItems(peers_.pasteRoad.keyboardLayouts().keyboardLayoutVariants(text),
                                          submenu, peers_.flags.isSensitiveDataMaskingEnabled(),
                                          callbacks_.actionTarget());
}

MenusAssembly::SnippetTagPreparer MenusAssembly::snippetTagPreparer() {
    // The preparer captures the registry and the status menu's rows by address, not this.
    // Detection reads only the registry and the text, so the preparer can run on the import queue.
    return [registry = &peers_.registry, rows = &statusMenu_.rows()](const StoreData& library) {
        auto tags = std::make_shared<ClipMenuRows::SnippetTagTable>();
        // Tags are detected once for each distinct text. Two snippets whose text is "hello", in
        // different groups, share one table entry and one detection.
        auto detect = [&](const Snippet& snippet) {
            if (!tags->contains(snippet.text))
                tags->emplace(snippet.text, detectSnippetTextTags(*registry, snippet.text));
        };
        for (const Snippet& snippet : library.rootSnippets) detect(snippet);
        for (const SnippetGroup& group : library.groups)
            for (const Snippet& snippet : group.snippets) detect(snippet);
        // Detection is done when the preparer is called. The block it returns only moves the
        // finished table into the rows, and the shared_ptr keeps the table alive until that block
        // runs.
        return std::function<void()>([rows, tags] { rows->adoptSnippetTags(std::move(*tags)); });
    };
}

ClipMenuRows::Hooks MenusAssembly::menuRowHooks() {
    ClipMenuRows::Hooks hooks;
    // Rows measure time by the loop's clock, the same clock sourceLine uses.
    hooks.now = [this] { return ports_.loop.now(); };
    hooks.storageKey = [this](const RecentClipboardEntry& entry) {
        return peers_.capture.history().storageKey(entry);
    };
    hooks.isFolderPinned = [this](SmartFolderKind kind, const RecentClipboardEntry& entry) {
        return peers_.capture.history().isPinnedInSmartFolder(entry, kind);
    };
    hooks.detectAutoTags = [this](const std::string& text) {
        return detectSnippetTextTags(peers_.registry, text);
    };
    hooks.menuImage = [this](const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) {
        // The image depends on the clip's pin badge for the given folder kind, so one clip can
        // show a different image in a smart folder than in the main list.
        return clipImages_.menuImage(entry, peers_.capture.clipPins().pinBadgeState(entry, kind));
    };
    hooks.sourceLine = [this](const RecentClipboardEntry& entry) {
        return recentEntrySourceLine(entry, ports_.loop.now());
    };
    hooks.analysisText = [this](const RecentClipboardEntry& entry) {
        return peers_.capture.analysisText(entry);
    };
    hooks.appendContextActions = [this](Menu& submenu, const std::string& text, const std::string& identifier,
                                        const ContextActionSelectors& selectors) {
        return contextActionRows_.appendContextActions(text, identifier, submenu, selectors);
    };
    hooks.hasKeyboardLayoutVariants = [this](const std::string& text) {
        // Only asks whether any variants exist. The items themselves are built by
        // keyboardVariantMenuItems.
        return !peers_.pasteRoad.keyboardLayouts().keyboardLayoutVariants(text).empty();
    };
    hooks.keyboardVariantMenuItems = [this](Menu& submenu, const std::string& text) {
        return keyboardVariantMenuItems(submenu, text);
    };
    hooks.imageOCRMenuSection = [this](const AnalysisText& analysis, Menu& submenu) {
        // The analysis's isRecognizing flag is passed along with its text, together with the
        // masking flag and the action target at call time.
        return imageOCRMenuSection(analysis.text, analysis.isRecognizing, submenu,
                                   peers_.flags.isSensitiveDataMaskingEnabled(), callbacks_.actionTarget());
    };
    return hooks;
}

void MenusAssembly::refreshTranslationMenu() {
    // The status menu refreshes its translation menu. The custom panel replaces in place only the
    // submenu that translateSubmenuItem finds, filling it through the status menu's own populate
    // code.
    statusMenu_.refreshTranslationMenu();
    customMenu_.refreshSubmenuInPlace(
        [](const Menu& menu) { return translateSubmenuItem(menu); },
        [this](Menu& submenu) { statusMenu_.populateTranslationMenu(submenu); });
}

}  // namespace corvane
