// The custom panel's controller: the cache of nodes that mirror the status menu's main variant, its
// delayed refresh, and the panel's life on screen: showing the popover at the status item or at a point,
// closing it with its submenu panels, running a chosen command once it has gone, and the monitors, timer
// and observers that close it when the user clicks or types elsewhere or switches applications.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_menu_node_list.h"
#include "custommenu/custom_menu_style.h"
#include "custommenu/menu_mirror.h"
#include "menu/menu_timing.h"
#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"
#include "platform/panel_windows.h"
#include "platform/screens.h"
#include "platform/status_item.h"
#include "platform/workspace.h"

namespace corvane {

// One build of the mirror: the nodes and the menu they were mirrored from. The nodes' lazy children
// hold the menu weakly, so it is kept exactly as long as the nodes. The nodes are immutable and shared
// with every opening's views: a change makes a new list that shares the rows it does not change.
// A run of rows a build of the status menu kept from the build before it: the same `identity` for the
// same rows, `count` of them from `first` on in the built menu.
struct CustomMenuKeptRun {
    std::shared_ptr<const void> identity;
    std::size_t first = 0;
    std::size_t count = 0;
};

struct CustomMenuMirror {
    MenuPtr menu;
    CustomMenuNodeList nodes;
    // Where the hint rows are in `nodes`, which every opening gives its own hint.
    std::vector<std::size_t> hintRows;
    // For each node, the row it was mirrored from when a later build may take the node as it is: a row
    // whose submenu rows are made when asked (a snippet group's), whose node holds nothing of the menu
    // but that submenu. Empty for every other node.
    std::vector<MenuItemPtr> sources;
    // Set instead of nodes by a build that found the cached nodes standing for its rows as they are.
    bool sameAsCached = false;
    // Ctrl was held as the rows were built: their clip and snippet titles are the edit-before-paste form.
    bool withControl = false;
    // The menu the nodes were mirrored from when it is no longer `menu` (a later build found the same
    // rows): their clip rows make their action submenus through it.
    MenuPtr earlierMenu;
    // The kept run of rows among `nodes`, from `keptRunAt` on, as the builder named it.
    std::shared_ptr<const void> keptRunIdentity;
    std::size_t keptRunAt = 0;
    std::size_t keptRunCount = 0;
};

// Where a mouse-down inside our own windows went, as the click rule of the shown panel reads it.
enum class CustomMenuClickTarget { none, statusItem, panel, panelChild };

// What the root view of the panel is made from.
struct CustomMenuRootArgs {
    // The controller's cached rows, shared, not copied.
    CustomMenuNodeList nodes;
    double menuHeight = 0;
    std::function<CustomMenuNodeList()> onReload;
    // The panel's height for the rows `onReload` gives: the panel follows the rows it shows.
    std::function<double()> onReloadHeight;
    std::function<void(CustomMenuCommandPtr)> onPerform;
    std::function<void()> onClose;
};

// The root view placed in the popover window; dropping it releases the views (after the event that
// closed the panel has been handled).
class CustomMenuContent {
  public:
    virtual ~CustomMenuContent() = default;
};

class CustomMenuContentFactory {
  public:
    virtual ~CustomMenuContentFactory() = default;
    virtual std::unique_ptr<CustomMenuContent> makeRootContent(PanelWindow& window,
                                                               CustomMenuRootArgs args) = 0;
    // The cached rows are about to change while the panel is closed, so that a root view kept in `window`
    // for the next opening could not show that opening's rows: it lets go of the rows it holds now, so
    // that the cache may change them where they are instead of copying them.
    virtual void releaseParkedContent(PanelWindow& /*window*/) {}
};

class CustomMenuController {
  public:
    struct PanelPorts {
        EventMonitors* monitors = nullptr;
        PanelWindows* windows = nullptr;
        Screens* screens = nullptr;
        StatusItem* statusItem = nullptr;
        Application* application = nullptr;
        Workspace* workspace = nullptr;
        CustomMenuContentFactory* content = nullptr;
    };
    struct PanelHooks {
        // What a typed key (one lower-case character) with its modifiers would paste, to be run once the
        // panel has gone; empty when the key is no shortcut.
        std::function<std::function<void()>(const std::string&, std::uint64_t)> menuShortcut;
        // The click rule for a mouse-down in our own windows while the panel is shown.
        std::function<void(CustomMenuClickTarget)> handleCustomMenuMouseDown;
        // The panel, or a submenu panel of it, held the keyboard and has gone: the keyboard goes back to
        // the window the user was typing in.
        std::function<void()> returnKeyboardFocus = nullptr;
    };
    struct Hooks {
        std::function<void()> checkPasteboard;
        std::function<void()> expireTimedPins;
        // Chooses the hint of a menu opening (counting it), none while hints are off.
        std::function<std::optional<std::string>()> nextMenuHint;
        std::function<void(std::optional<std::string>)> setOpenMenuHintText;
        std::function<std::optional<std::string>()> openMenuHintText;
        // The status menu built afresh as its main variant, without option mode and without a search;
        // the live menu and its state stay as they are.
        std::function<MenuPtr()> buildMainMenu;
        // Each showing of the panel is an opening of the menu: counted as the status menu's are.
        std::function<void()> recordMenuOpen = nullptr;
        // The status menu's timing lines, which the panel's openings and closings print too.
        MenuTiming* timing = nullptr;
        // Whether the panel is switched on: while it is not, no refresh builds its rows and the rows
        // built before are let go. None: always on.
        std::function<bool()> isInUse = nullptr;
        // Where a built menu holds the run of rows its builder kept from the build before (the groups of
        // an unchanged snippet library), with an object that stays the same while the same rows are
        // kept: such a run is taken from the cache without a look at each of its rows.
        std::function<std::optional<CustomMenuKeptRun>(const Menu&)> keptRun = nullptr;
        // The panel closed: what was kept only while it showed (the pictures its preview cards decoded)
        // goes.
        std::function<void()> panelDidClose = nullptr;
    };
    CustomMenuController(MainLoop& loop, NotificationCenter& center, Hooks hooks, MenuMirror::Sources mirror);
    ~CustomMenuController();

    // Replaces a pending refresh with one `delay` seconds from now, so that a burst of captures builds
    // once. The refresh of an opening of the panel (`opening`) stays one, also when a later request
    // replaces it.
    void scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay, bool opening = false);
    // An optional poll step, the timed-pin expiry, a new mirror and, when asked and the panel is shown,
    // the content-changed notification. Only the refresh of an opening draws the next hint. While the
    // panel is switched off, no mirror: the cached one is dropped, and the next opening builds anew.
    void refreshCustomMenuCache(bool checkPasteboard, bool notify, bool opening = false);
    // For an opening of the panel, the hint of this build becomes the open-menu hint. The status menu's rows
    // mirrored from a fresh main-variant build, without separators at the ends or in a row and without
    // top-level paste options.
    // The nodes of rows the last build mirrored, where they are the same rows under the same ids, are
    // taken from it instead of being mirrored again; a long run of them (a large library's groups) is
    // shared with it. Without `takeEarlierNodes`, a build that finds the rows as they are cached says so
    // instead (sameAsCached).
    CustomMenuMirror buildCustomMenuNodes(bool forPanel, bool takeEarlierNodes = true);
    // Brings one submenu of the cached build up to date without a rebuild: `row` finds its row in the
    // cached menu, `refill` refills the row's submenu, the row's node is mirrored again, and the shown
    // panel replaces that row, and the rows of its submenu when open, in place. Nothing without a cache or
    // such a row.
    void refreshSubmenuInPlace(const std::function<MenuItemPtr(const Menu&)>& row,
                               const std::function<void(Menu&)>& refill);

    // The rows that show `standIn` (an image whose pixels are made when shown), in the cached nodes and
    // their submenus' eager rows, show `image` instead; the shown panel replaces each such row in place.
    void replaceRowImage(const ImageRef& standIn, const ImageRef& image);

    const CustomMenuNodeList& cachedCustomMenuNodes() const { return cache_.nodes; }
    bool hasPendingRefresh() const { return pendingCustomMenuCacheRefresh_ != nullptr; }
    const MenuMirror& mirror() const { return mirror_; }
    // The receiver of commands whose item target is gone: the application delegate.
    void setDefaultReceiver(std::weak_ptr<MenuActionTarget> receiver) {
        mirror_.setDefaultReceiver(std::move(receiver));
    }

    // Makes the panel real: without these ports the panel cannot be shown.
    void attachPanel(PanelPorts ports, PanelHooks hooks) {
        panel_ = ports;
        panelHooks_ = std::move(hooks);
    }
    bool canShowPanel() const { return panel_.windows && panel_.content && panel_.monitors; }

    // The status button's action while the custom panel is on.
    void toggleCustomMenu();
    // At the status item (no point) or at a point in placement coordinates.
    void showCustomMenu(std::optional<ScreenPoint> point);
    void closeCustomMenu();
    void installCustomMenuMonitors();
    void removeCustomMenuMonitors();
    bool isPointInsideCustomMenu(ScreenPoint point) const;
    // The local key-down monitor's handler: the event to let through, or nothing when taken.
    std::optional<KeyEvent> handleCustomMenuKeyDown(const KeyEvent& event);
    // Classifies a local mouse-down by the window chain it reached and hands it to the click rule.
    CustomMenuClickTarget classifyClick(const KeyEvent& event) const;
    // The popover window was hidden by something other than closeCustomMenu.
    void popoverDidClose();
    // Closes the panel now and performs the command 0.05 s later, reading the modifier keys held with
    // the key press or click that chose it.
    void performCommand(CustomMenuCommandPtr command);

    // Transient, unanimated, 420 × 660 points.
    void configurePopover() {}
    void closePopover() { closeCustomMenu(); }
    bool isPopoverShown() const { return popoverShown_; }

    // --- state, for tests and the application
    PanelWindow* customMenuPopover() const { return customMenuPopover_.get(); }
    const std::optional<ScreenRect>& customMenuCursorAnchorWindow() const {
        return customMenuCursorAnchorWindow_;
    }
    std::optional<double> customMenuDismissedByStatusItemAt() const {
        return customMenuDismissedByStatusItemAt_;
    }
    void setCustomMenuDismissedByStatusItemAt(std::optional<double> at) {
        customMenuDismissedByStatusItemAt_ = at;
    }
    // Whether any monitor, the timer or an observer is still installed.
    bool hasCustomMenuMonitors() const;
    bool hasGlobalClickMonitor() const { return !customMenuGlobalClickMonitor_.empty(); }
    double lastMenuHeight() const { return lastMenuHeight_; }

    static constexpr double kDismissalWindow = 0.5;
    static constexpr double kGlobalClickMonitorDelay = 0.75;
    // The poll for a press outside, only until the global click monitor is installed and only while a
    // mouse button is held (a press starts it).
    static constexpr double kOutsideClickInterval = 0.04;
    static constexpr double kPerformDelay = 0.05;
    static constexpr double kShowRefreshDelay = 0.01;

  private:
    // The tray icon's frame in placement coordinates, when the tray tells.
    std::optional<ScreenRect> statusButtonFrame() const;
    ScreenPoint pointerInPlacement() const;
    // A press seen by the timer or the global monitor outside the panel: inside the icon's frame (or
    // with no frame known) it is the status item's own click, which must not reopen the panel.
    void closeForOutsidePress(ScreenPoint pointer);
    void checkKeyWindow();
    // Polls the buttons every kOutsideClickInterval until none is held: a held press that is (or moves)
    // outside the panel closes it. Nothing polls once the global click monitor is installed.
    void pollWhileButtonHeld();
    void stopOutsidePressPoll();
    // The key equivalent of a row of the mirrored menu (the footer's Settings and Quit among them): the
    // panel closes and the row's action runs, as a pick of that row would. False when no row has it.
    bool performKeyEquivalent(const std::string& key, std::uint64_t modifiers);
    // Whether the panel or one of its submenu panels is the key window.
    bool holdsKeyboard() const;
    // An opening of a cached panel: the next hint becomes the open-menu hint and the cached hint row's text.
    void drawOpeningHint();
    // Runs `work` 0.05 s from now, as the handling of the event that chose it.
    void performAfterClosing(std::function<void()> work);
    // The end of an opening: its timing line, once.
    void menuDidClose();
    // The shown panel takes the height of the cached rows, at the place it was shown.
    void fitShownPanelToRows();

    PanelPorts panel_;
    PanelHooks panelHooks_;
    std::unique_ptr<PanelWindow> customMenuPopover_;
    std::unique_ptr<CustomMenuContent> content_;
    std::optional<ScreenRect> customMenuCursorAnchorWindow_;
    std::vector<MonitorToken> customMenuLocalClickMonitor_;
    std::vector<MonitorToken> customMenuGlobalClickMonitor_;
    // Presses elsewhere while the global click monitor has not joined yet.
    std::vector<MonitorToken> customMenuEarlyClickMonitor_;
    std::optional<MonitorToken> customMenuKeyMonitor_;
    std::optional<MonitorToken> customMenuGlobalKeyMonitor_;
    // Ctrl pressed or let go while the panel is shown: in the panel, as the open menu does, the rows' titles
    // say whether a pick opens the editor.
    std::optional<MonitorToken> customMenuFlagsMonitor_;
    std::optional<MonitorToken> customMenuGlobalFlagsMonitor_;
    RepeatingTimerPtr customMenuOutsideClickTimer_;
    std::uint64_t customMenuDidResignActiveObserver_ = 0;
    bool customMenuDidResignKeyObserver_ = false;
    std::uint64_t customMenuWorkspaceActivationObserver_ = 0;
    std::optional<double> customMenuDismissedByStatusItemAt_;
    WorkItemPtr globalClickMonitorJoin_;
    double lastMenuHeight_ = 0;
    // Where the shown panel was placed, to place it again when its rows change while it is shown.
    ScreenRect shownAnchor_;
    std::optional<Screen> shownScreen_;
    double shownMaxHeight_ = 0;

  private:
    // Builds `built`'s nodes from the earlier ones when the rows kept from the last build follow each
    // other in both (sharing the earlier run of them, taken out of the cache); false, changing nothing,
    // otherwise. With `keepIfSame`, when the rows around the run mirror as the cached ones, nothing is
    // taken and `built` is only marked as the same as the cache.
    bool takeEarlierRun(CustomMenuMirror& built, bool keepIfSame);
    // The node the last build made for `item` under `id`, if it may stand for it again; `cursor` is
    // where the search for the next row starts, `searches` how many whole searches are left.
    std::optional<CustomMenuNode> earlierNode(const MenuItem& item, const std::string& id,
                                              std::size_t& cursor, int& searches);

    MainLoop& loop_;
    NotificationCenter& center_;
    Hooks hooks_;
    MenuMirror mirror_;
    CustomMenuMirror cache_;
    WorkItemPtr pendingCustomMenuCacheRefresh_;
    bool openingRefreshPending_ = false;
    // The refresh a showing schedules, which keeps the shown views when it builds the same rows.
    bool showRefreshPending_ = false;
    // The modifier keys of the last key press or click in our windows while the panel is shown: a pick
    // runs after the panel has gone, when the keys may be up.
    std::uint64_t pickModifierFlags_ = 0;
    bool popoverShown_ = false;
    Liveness liveness_;
};

}  // namespace corvane
