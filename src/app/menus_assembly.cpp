#include "app/menus_assembly.h"

#include "actions/keyboard_variant_rows.h"
#include "app/analysis_text.h"
#include "base/text.h"
#include "menu/clip_menu_rows.h"
#include "menu/menu_search_filters.h"
#include "paste/menu_placement.h"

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

}  // namespace

MenusAssembly::MenusAssembly(const AppPorts& ports, Peers peers, Callbacks callbacks)
    : ports_(ports),
      peers_(peers),
      callbacks_(std::move(callbacks)),
      menu_(Menu::make()),
      clipImages_(ports.workspace),
      statusMenu_(
          menu_, peers.registry,
          StatusMenuBuilder::Ports{ports.loop, ports.defaults, ports.eventMonitors, ports.menuPresenter,
                                   ports.menuItemViews},
          StatusMenuBuilder::Sources{
              [this]() -> const std::vector<RecentClipboardEntry>& {
                  return peers_.capture.history().recentClipboard();
              },
              [this]() -> const SmartFolderClipboard& {
                  return peers_.capture.history().smartFolderClipboard();
              },
              [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              [this] { return peers_.flags.enabledSmartFolderKinds(); },
              [this] { return peers_.flags.isMenuSearchEnabled(); },
              [this] { return peers_.flags.isTranslationEnabled(); },
              [this] { return peers_.flags.isMenuTimingLogEnabled(); },
              // The change recorded last is known: its text is not fetched from its owner again (it
              // can run to hundreds of megabytes). Otherwise only the text is read: a full snapshot
              // would fetch every type the owner offers (a screenshot's pixels too) at every rebuild.
              [this]() -> std::optional<SharedText> {
                  if (auto recorded =
                          peers_.capture.pasteboardMonitor().recordedText(ports_.pasteboard.changeCount()))
                      return recorded->empty() ? std::nullopt : recorded;
                  auto text = ports_.pasteboard.string();
                  if (!text) return std::nullopt;
                  auto t = trimmed(*text);
                  if (t.empty()) return std::nullopt;
                  return t;
              },
              [this] { return peers_.pasteRoad.translation().translatedClipboardText(); },
              [this] { return peers_.pasteRoad.translation().isTranslatingClipboard(); },
          },
          menuRowHooks(),
          StatusMenuBuilder::Hooks{[this] { peers_.capture.expireTimedPins(); },
                                   [this] { callbacks_.updateStatusItemIcon(); },
                                   [this](MenuSearchField& field) { openMenu_.menuSearchFieldEdited(field); },
                                   [this] {
                                       const auto& history = peers_.capture.history();
                                       clipImages_.beginMenuBuild(listedClipIds(
                                           history.recentClipboard(), history.smartFolderClipboard()));
                                   }}),
      richTextReader_(ports.htmlConverter ? *ports.htmlConverter : unreadableHtml()),
      openMenu_(
          OpenStatusMenu::Ports{ports.loop, ports.eventMonitors, ports.menuPresenter, statusMenu_},
          OpenStatusMenu::Hooks{
              [this] { peers_.achievements.recordMenuOpen(); },
              [this] { peers_.capture.pasteboardMonitor().checkPasteboard(); },
              [this] { peers_.capture.expireTimedPins(); },
              [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              [this](const std::string& key, std::uint64_t flags) { return performMenuShortcut(key, flags); },
              [this] { statusMenu_.focusMenuSearchField(); },
          }),
      customMenu_(ports.loop, ports.notifications,
                  CustomMenuController::Hooks{
                      [this] { peers_.capture.pasteboardMonitor().checkPasteboard(); },
                      [this] { peers_.capture.expireTimedPins(); },
                      [this] { return statusMenu_.hints().nextMenuHint(); },
                      [this](std::optional<std::string> hint) {
                          statusMenu_.hints().setOpenMenuHintText(std::move(hint));
                      },
                      [this] { return statusMenu_.hints().openMenuHintText(); },
                      [this] { return statusMenu_.buildDetachedMenu(MenuVariant::main, false, ""); },
                      [this] { peers_.achievements.recordMenuOpen(); },
                      &statusMenu_.timing(),
                  },
                  MenuMirror::Sources{
                      [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
                      [this](const MenuItem& item, Menu& menu) {
                          return statusMenu_.hydrateActionSubmenu(item, menu);
                      },
                      nullptr,
                      &richTextReader_,
                      {},
                      [this](const RecentClipboardEntry& entry) { return clipImages_.previewPicture(entry); },
                  }),
      trackerBaseURLs_(ports.defaults, ports.application, [this] { rebuildMenu(); }),
      contextActionRows_(textAnalysisCache_, trackerBaseURLs_,
                         ContextActionRows::Hooks{
                             [this] { return peers_.flags.isSensitiveDataMaskingEnabled(); },
                             [this] { return callbacks_.actionTarget(); },
                         }),
      clipActions_(
          ClipActions::Ports{ports.workspace, ports.alerts, ports.eventMonitors, trackerBaseURLs_},
          ClipActions::Hooks{
              [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              [this](const RecentClipboardEntry& entry) { return peers_.capture.analysisText(entry); },
              [this]() -> const std::vector<Snippet>& { return peers_.store.rootSnippets(); },
              [this]() -> const std::vector<SnippetGroup>& { return peers_.store.groups(); },
              [this](const std::string& command, bool run) { peers_.system.runInTerminal(command, run); },
              [this](const std::string& text, bool withEdit, bool keepClipboard) {
                  peers_.pasteRoad.pasteText(text, withEdit, keepClipboard);
              },
              [this](const std::string& id) {
                  return peers_.pasteRoad.keyboardLayouts().selectKeyboardInputSource(id);
              },
          }),
      menuActions_(
          MenuPasteActions::Ports{ports.loop, peers.store, peers.achievements, ports.eventMonitors},
          MenuPasteActions::Hooks{
              [this](const Uuid& id) { return peers_.capture.history().recentEntry(id); },
              [this](const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard, bool plainText,
                     PasteEngine::OutcomeHandler done) {
                  peers_.pasteRoad.pasteEntry(entry, withEdit, keepClipboard, plainText, std::move(done));
              },
              [this](const std::string& text, bool withEdit, bool keepClipboard,
                     PasteEngine::OutcomeHandler done) {
                  peers_.pasteRoad.pasteText(text, withEdit, keepClipboard, std::move(done));
              },
              [this](const Uuid& id) { peers_.capture.history().incrementUsage(id); },
              [this](double delay) { callbacks_.scheduleReviewPromptIfNeeded(delay); },
              [this] { rebuildMenu(); },
              [this] { return peers_.capture.pasteboardMonitor().io().currentPasteboardTrimmedString(); },
              [this] { return visibleRecentClipboard(); },
              [this](const std::vector<RecentClipboardEntry>& clips) {
                  return filteredRecentClipboard(clips, statusMenu_.menuSearchQuery(),
                                                 ClipMenuRows(ports_.defaults, peers_.registry, {}));
              },
              [this](const std::vector<Snippet>& snippets) { return smartSortedSnippets(snippets); },
              [this](const std::vector<Snippet>& snippets) {
                  return filteredSnippets(snippets, statusMenu_.menuSearchQuery());
              },
              [this] { return statusMenu_.menuSearchQuery(); },
          }) {
    customMenu_.attachPanel(
        CustomMenuController::PanelPorts{&ports.eventMonitors, ports.panelWindows, ports.screens,
                                         &ports.statusItem, &ports.application, &ports.workspace,
                                         ports.customMenuContent},
        CustomMenuController::PanelHooks{
            [this](const std::string& key, std::uint64_t flags) {
                return menuActions_.menuShortcutAction(key, flags);
            },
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
            [this] { peers_.pasteRoad.pasteEngine().returnKeyboardFocus(); },
        });
}

void MenusAssembly::scheduleCustomMenuRefreshAfterRecording() {
    const bool shown = customMenu_.isPopoverShown();
    customMenu_.scheduleCustomMenuRefresh(false, shown, shown ? 0.0 : 0.06);
}

bool MenusAssembly::isCustomMenuUsable() const {
    return peers_.flags.isCustomMenuEnabled() && customMenu_.canShowPanel();
}

std::vector<RecentClipboardEntry> MenusAssembly::visibleRecentClipboard() const {
    return ClipMenuRows(ports_.defaults, peers_.registry, {})
        .visibleRecentClipboard(peers_.capture.history().recentClipboard());
}

std::vector<Snippet> MenusAssembly::smartSortedSnippets(const std::vector<Snippet>& snippets) const {
    return ClipMenuRows(ports_.defaults, peers_.registry, {}).smartSortedSnippets(snippets);
}

MenuExtent MenusAssembly::menuExtent() const {
    MenuExtent extent;
    if (ports_.menuPresenter.openMenu() == menu_) {
        const ScreenRect shown = ports_.menuPresenter.openMenuFrame();
        extent.currentWidth = shown.width;
        extent.currentHeight = shown.height;
    }
    extent.estimatedHeight = estimatedMenuHeight(*menu_, nullptr);
    extent.widestItemWidth = statusMenu_.widestMenuItemWidth();
    return extent;
}

bool MenusAssembly::keyboardVariantMenuItems(Menu& submenu, const std::string& text) {
    return appendKeyboardVariantMenuItems(peers_.pasteRoad.keyboardLayouts().keyboardLayoutVariants(text),
                                          submenu, peers_.flags.isSensitiveDataMaskingEnabled(),
                                          callbacks_.actionTarget());
}

ClipMenuRows::Hooks MenusAssembly::menuRowHooks() {
    ClipMenuRows::Hooks hooks;
    hooks.now = [this] { return ports_.loop.now(); };
    hooks.storageKey = [this](const RecentClipboardEntry& entry) {
        return peers_.capture.history().storageKey(entry);
    };
    hooks.isFolderPinned = [this](SmartFolderKind kind, const std::string& storageKey) {
        return peers_.capture.history().smartFolderPinnedTexts(kind).count(storageKey) > 0;
    };
    hooks.detectAutoTags = [this](const std::string& text) {
        const auto t = trimmed(text);
        if (t.empty()) return AutoTagSet{};
        return peers_.registry.detectTags(t, SmartDetectionUtilities::forText(t));
    };
    hooks.menuImage = [this](const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) {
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
        return !peers_.pasteRoad.keyboardLayouts().keyboardLayoutVariants(text).empty();
    };
    hooks.keyboardVariantMenuItems = [this](Menu& submenu, const std::string& text) {
        return keyboardVariantMenuItems(submenu, text);
    };
    hooks.imageOCRMenuSection = [this](const AnalysisText& analysis, Menu& submenu) {
        return peers_.capture.imageOCR().imageOCRMenuSection(analysis.text, analysis.isRecognizing, submenu);
    };
    return hooks;
}

}  // namespace corvane
