#include "custommenu/custom_menu_controller.h"

#include <algorithm>

#include "base/text.h"
#include "custommenu/custom_menu_layout.h"
#include "menu/menu_key_equivalents.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/work_slots.h"

namespace corvane {

CustomMenuController::CustomMenuController(MainLoop& loop, NotificationCenter& center, Hooks hooks,
                                           MenuMirror::Sources mirror)
    : loop_(loop), center_(center), hooks_(std::move(hooks)), mirror_([&] {
          if (!mirror.openMenuHintText) mirror.openMenuHintText = hooks_.openMenuHintText;
          return std::move(mirror);
      }()) {}

CustomMenuController::~CustomMenuController() {
    if (pendingCustomMenuCacheRefresh_) pendingCustomMenuCacheRefresh_->cancel();
    removeCustomMenuMonitors();
}

void CustomMenuController::scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay,
                                                     bool opening) {
    // Kept until a refresh runs: a capture's refresh that replaces the opening's pending one still
    // builds for that opening.
    openingRefreshPending_ = openingRefreshPending_ || opening;
    scheduleWorkItem(
        loop_, pendingCustomMenuCacheRefresh_,
        [this, alive = liveness_.weak(), checkPasteboard, notify] {
            if (alive.expired()) return;
            pendingCustomMenuCacheRefresh_.reset();
            refreshCustomMenuCache(checkPasteboard, notify);
        },
        delay);
}

void CustomMenuController::refreshCustomMenuCache(bool checkPasteboard, bool notify, bool opening) {
    if (checkPasteboard && hooks_.checkPasteboard) hooks_.checkPasteboard();
    if (hooks_.expireTimedPins) hooks_.expireTimedPins();
    if (!popoverShown_ && hooks_.isInUse && !hooks_.isInUse()) {
        // Nothing is built for a panel that is switched off, and the rows of a large library are not
        // kept for it.
        openingRefreshPending_ = false;
        showRefreshPending_ = false;
        cache_ = CustomMenuMirror{};
        return;
    }
    const bool forOpening = opening || openingRefreshPending_;
    openingRefreshPending_ = false;
    const bool checkingShownRows = showRefreshPending_ && popoverShown_;
    showRefreshPending_ = false;
    CustomMenuMirror built = buildCustomMenuNodes(forOpening, !checkingShownRows);
    // The refresh right after a showing mostly finds what the panel already shows: its views and the
    // nodes they were made from stay, instead of a second set of views laid out and painted. The new
    // build's menu, which took the rows kept from the earlier one, is the one key equivalents are
    // found in; the one the nodes were mirrored from stays with them.
    if (checkingShownRows && built.menu &&
        (built.sameAsCached || sameCustomMenuRows(built.nodes, cache_.nodes))) {
        if (!cache_.earlierMenu) cache_.earlierMenu = std::move(cache_.menu);
        cache_.menu = std::move(built.menu);
        cache_.withControl = built.withControl;
        return;
    }
    cache_ = std::move(built);
    if (!notify || !popoverShown_) return;
    // The rows the panel opened with were older than the ones it now shows (a snippet pack switched on
    // or off, a first clip): its height follows them, so that no row is hidden and no space is left.
    fitShownPanelToRows();
    center_.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
}

void CustomMenuController::fitShownPanelToRows() {
    const double height = customMenuPanelHeight(cache_.nodes, shownMaxHeight_);
    if (height == lastMenuHeight_ || !customMenuPopover_) return;
    lastMenuHeight_ = height;
    customMenuPopover_->setFrame(
        customMenuPopoverFrame(shownAnchor_, shownScreen_, kCustomMenuWidth, height));
}

CustomMenuMirror CustomMenuController::buildCustomMenuNodes(bool forPanel, bool takeEarlierNodes) {
    CustomMenuMirror built;
    // A hint belongs to an opening of the panel: the cache is also rebuilt in the background (at launch,
    // after every capture, also while the panel is shown), which must neither count as a menu opening in
    // the stored defaults nor change the hint of an open menu.
    if (forPanel && hooks_.setOpenMenuHintText)
        hooks_.setOpenMenuHintText(hooks_.nextMenuHint ? hooks_.nextMenuHint() : std::nullopt);
    built.withControl = panel_.monitors && (panel_.monitors->currentModifierFlags() & ModifierFlag::Control);
    built.menu = hooks_.buildMainMenu ? hooks_.buildMainMenu() : nullptr;
    if (!built.menu) return built;
    // A library of tens of thousands of snippet groups keeps its rows between builds while it stays
    // (see StatusMenuBuilder): their nodes are taken too, so that a copy's refresh does not grow with it.
    if (takeEarlierRun(built, !takeEarlierNodes)) return built;
    const auto& items = built.menu->items();
    std::vector<CustomMenuNode> nodes;
    std::vector<MenuItemPtr> sources;
    nodes.reserve(items.size());
    sources.reserve(items.size());
    std::size_t cursor = 0;
    int searches = 16;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = *items[i];
        const std::string id = "root-" + std::to_string(i);
        auto node = earlierNode(item, id, cursor, searches);
        if (!node) node = mirror_.mirrorMenuItems(item, id);
        if (!node || node->presentation.isPasteOption()) continue;
        nodes.push_back(std::move(*node));
        sources.push_back(nodes.back().lazyChildrenAreSearched && item.submenu() ? items[i] : nullptr);
    }
    std::vector<std::size_t> keptFrom;
    nodes = trimMenuNodeSeparators(std::move(nodes), &keptFrom);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].presentation.isHint()) built.hintRows.push_back(i);
    built.nodes = std::move(nodes);
    built.sources.reserve(keptFrom.size());
    for (std::size_t from : keptFrom) built.sources.push_back(std::move(sources[from]));
    return built;
}

void CustomMenuController::refreshSubmenuInPlace(const std::function<MenuItemPtr(const Menu&)>& row,
                                                 const std::function<void(Menu&)>& refill) {
    if (!cache_.menu || !row || !refill) return;
    const auto item = row(*cache_.menu);
    if (!item || !item->submenu()) return;
    const auto index = cache_.menu->indexOf(*item);
    if (!index) return;
    refill(*item->submenu());
    // The id the build gave the row: its place in the menu.
    auto node = mirror_.mirrorMenuItems(*item, "root-" + std::to_string(*index));
    if (!node) return;
    // A new list with the row's new node: the views of an opening keep the list they were given.
    std::size_t i = 0;
    for (auto at = cache_.nodes.begin(); at != cache_.nodes.end(); ++at, ++i)
        if (at->id == node->id) {
            cache_.nodes = cache_.nodes.replacing(i, *node);
            break;
        }
    if (popoverShown_)
        center_.post(Notification{kCustomMenuRowDidChange, nullptr, {{"node", std::move(*node)}}});
}

namespace {

bool showsImage(const CustomMenuNode& node, const ImageRef& standIn) {
    if (node.image && *node.image == standIn) return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [&](const CustomMenuNode& child) { return showsImage(child, standIn); });
}

bool replaceImage(CustomMenuNode& node, const ImageRef& standIn, const ImageRef& image) {
    bool replaced = false;
    if (node.image && *node.image == standIn) {
        node.image = image;
        replaced = true;
    }
    for (auto& child : node.children) replaced = replaceImage(child, standIn, image) || replaced;
    return replaced;
}

}  // namespace

void CustomMenuController::replaceRowImage(const ImageRef& standIn, const ImageRef& image) {
    // The rows that show it are copied and changed; the list that replaces the cached one shares the others.
    std::vector<std::pair<std::size_t, CustomMenuNode>> changed;
    std::size_t i = 0;
    for (auto at = cache_.nodes.begin(); at != cache_.nodes.end(); ++at, ++i) {
        if (!showsImage(*at, standIn)) continue;
        CustomMenuNode node = *at;
        replaceImage(node, standIn, image);
        changed.emplace_back(i, std::move(node));
    }
    for (auto& [index, node] : changed) {
        cache_.nodes = cache_.nodes.replacing(index, node);
        if (popoverShown_)
            center_.post(Notification{kCustomMenuRowDidChange, nullptr, {{"node", std::move(node)}}});
    }
}

bool CustomMenuController::takeEarlierRun(CustomMenuMirror& built, bool keepIfSame) {
    // The rows kept from the last build stand together in both builds: found, the earlier nodes stay
    // where they are in the earlier list, which becomes the new one, and only the rows around them are
    // mirrored. A run shorter than this is mirrored with the rest.
    constexpr std::size_t kShortestRun = 64;
    const auto& items = built.menu->items();
    auto& earlier = cache_.sources;
    if (earlier.size() != cache_.nodes.size()) return false;
    std::size_t first = 0;
    std::size_t from = 0;
    std::size_t count = 0;
    const auto kept = hooks_.keptRun ? hooks_.keptRun(*built.menu) : std::nullopt;
    const auto keptEnd = [&](std::size_t at) { return at + kept->count - 1; };
    if (kept && kept->identity && kept->identity == cache_.keptRunIdentity &&
        kept->count == cache_.keptRunCount && kept->count > 0 && kept->first + kept->count <= items.size() &&
        cache_.keptRunAt + kept->count <= earlier.size() && earlier[cache_.keptRunAt] == items[kept->first] &&
        earlier[keptEnd(cache_.keptRunAt)] == items[keptEnd(kept->first)]) {
        // The builder kept the very rows the cache took as its run: they are neither looked for nor
        // compared one by one, however many groups the library holds.
        first = kept->first;
        from = cache_.keptRunAt;
        count = kept->count;
    } else {
        // Rows with a submenu made anew (the translation's, the smart folders', a fresh library's groups)
        // are searched for a few times, not each.
        int searches = 16;
        for (; first < items.size(); ++first) {
            if (!items[first]->submenu()) continue;
            if (searches-- <= 0) return false;
            from = 0;
            while (from < earlier.size() && earlier[from] != items[first]) ++from;
            if (from < earlier.size()) break;
        }
        if (first >= items.size()) return false;
        while (first + count < items.size() && from + count < earlier.size() &&
               earlier[from + count] == items[first + count])
            ++count;
    }
    if (count < kShortestRun) return false;
    // The run the builder kept, found here: the next build over the same rows takes it as it is.
    const bool runIsKept = kept && kept->identity && first == kept->first && count == kept->count;

    // The rows before and after, trimmed as the whole list is: a stand-in for the run keeps the
    // separators next to it as they would be kept.
    CustomMenuNode standIn;
    auto mirrorRange = [&](std::size_t begin, std::size_t end, bool standInFirst) {
        std::vector<CustomMenuNode> nodes;
        std::vector<MenuItemPtr> sources;
        if (standInFirst) {
            nodes.push_back(standIn);
            sources.emplace_back();
        }
        for (std::size_t i = begin; i < end; ++i) {
            auto node = mirror_.mirrorMenuItems(*items[i], "root-" + std::to_string(i));
            if (!node || node->presentation.isPasteOption()) continue;
            nodes.push_back(std::move(*node));
            sources.push_back(nodes.back().lazyChildrenAreSearched ? items[i] : nullptr);
        }
        if (!standInFirst) {
            nodes.push_back(standIn);
            sources.emplace_back();
        }
        std::vector<std::size_t> keptFrom;
        nodes = trimMenuNodeSeparators(std::move(nodes), &keptFrom);
        std::vector<MenuItemPtr> keptSources;
        for (std::size_t k : keptFrom) keptSources.push_back(std::move(sources[k]));
        // The stand-in is never trimmed: it is no separator.
        if (standInFirst) {
            nodes.erase(nodes.begin());
            keptSources.erase(keptSources.begin());
        } else {
            nodes.pop_back();
            keptSources.pop_back();
        }
        return std::pair{std::move(nodes), std::move(keptSources)};
    };
    auto [before, beforeSources] = mirrorRange(0, first, false);
    auto [after, afterSources] = mirrorRange(first + count, items.size(), true);
    // The run goes from `from` to `at`; hint rows are never in it (its rows all have submenus).
    const std::size_t at = before.size();
    std::vector<std::size_t> hintRows;
    for (std::size_t k = 0; k < before.size(); ++k)
        if (before[k].presentation.isHint()) hintRows.push_back(k);
    for (std::size_t k = 0; k < after.size(); ++k)
        if (after[k].presentation.isHint()) hintRows.push_back(at + count + k);
    CustomMenuNodeList beforeRows(std::move(before));
    CustomMenuNodeList afterRows(std::move(after));
    if (keepIfSame) {
        const auto& cached = cache_.nodes;
        const auto tail = from + count;
        const bool same = at == from && cached[from].id == "root-" + std::to_string(first) &&
                          sameCustomMenuRows(beforeRows, cached.slice(0, from)) &&
                          sameCustomMenuRows(afterRows, cached.slice(tail, cached.size() - tail));
        // Rows that changed: the cache is replaced by this build, so its nodes may be taken all the same.
        if (same) {
            built.sameAsCached = true;
            if (runIsKept) {
                cache_.keptRunIdentity = kept->identity;
                cache_.keptRunAt = from;
                cache_.keptRunCount = count;
            }
            return true;
        }
    }

    // The run's rows are the earlier list's, shared with it and with the views that show it.
    CustomMenuNodeList run = cache_.nodes.slice(from, count);
    std::vector<MenuItemPtr> sources = std::move(earlier);
    cache_.nodes = {};
    cache_.sources.clear();
    // Rows above that came or went move the run: each row takes its new place's id, in one pass over its
    // rows (tens of thousands of them), in place when no view holds them any more. Ids follow each other
    // through a run, so its ends tell whether any moved.
    std::string id = "root-";
    const auto idOf = [&id](std::size_t index) -> const std::string& {
        id.resize(5);
        id += std::to_string(index);
        return id;
    };
    if (run.front().id != idOf(first) || run.back().id != idOf(first + count - 1)) {
        if (!popoverShown_ && customMenuPopover_ && panel_.content)
            panel_.content->releaseParkedContent(*customMenuPopover_);
        run = std::move(run).changingEach([&](CustomMenuNode& node, std::size_t k) {
            if (node.id != idOf(first + k)) mirror_.moveNode(node, *items[first + k], id);
        });
    }
    if (at > from) {
        sources.resize(std::max(sources.size(), at + count));
        for (std::size_t k = count; k-- > 0;) sources[at + k] = std::move(sources[from + k]);
    } else if (at < from) {
        for (std::size_t k = 0; k < count; ++k) sources[at + k] = std::move(sources[from + k]);
    }
    sources.resize(at + count);
    std::move(beforeSources.begin(), beforeSources.end(), sources.begin());
    sources.insert(sources.end(), std::make_move_iterator(afterSources.begin()),
                   std::make_move_iterator(afterSources.end()));
    built.nodes = std::move(beforeRows);
    built.nodes.append(run);
    built.nodes.append(afterRows);
    built.sources = std::move(sources);
    built.hintRows = std::move(hintRows);
    if (runIsKept) {
        built.keptRunIdentity = kept->identity;
        built.keptRunAt = at;
        built.keptRunCount = count;
    }
    return true;
}

std::optional<CustomMenuNode> CustomMenuController::earlierNode(const MenuItem& item, const std::string& id,
                                                                std::size_t& cursor, int& searches) {
    // Only a row with a submenu may have been a source. The cache holds its sources: a row of the same
    // address is the same row, and a kept row stands for the same rows as long as it is kept.
    if (!item.submenu()) return std::nullopt;
    const auto& earlier = cache_.sources;
    std::size_t at = cursor;
    if (at >= earlier.size() || earlier[at].get() != &item) {
        // Kept rows follow each other as they did: one search finds the first, the next ones are where
        // the search goes on. Rows made anew are searched for a few times, not once each.
        if (searches <= 0) return std::nullopt;
        --searches;
        at = 0;
        while (at < earlier.size() && earlier[at].get() != &item) ++at;
        if (at == earlier.size()) return std::nullopt;
    }
    cursor = at + 1;
    // Copied: the cached rows are shared with the views that show them.
    std::optional<CustomMenuNode> taken = cache_.nodes[at];
    // Rows above that came or went move it: it takes its new place's id.
    if (taken->id != id) mirror_.moveNode(*taken, item, id);
    return taken;
}

// --- the panel on screen

std::optional<ScreenRect> CustomMenuController::statusButtonFrame() const {
    if (!panel_.statusItem) return std::nullopt;
    auto frame = panel_.statusItem->buttonScreenFrame();
    if (!frame) return std::nullopt;
    return panel_.screens ? panel_.screens->desktopCoordinates().toPlacement(*frame) : *frame;
}

ScreenPoint CustomMenuController::pointerInPlacement() const {
    const ScreenPoint pointer = panel_.monitors->pointerLocation();
    return panel_.screens ? panel_.screens->desktopCoordinates().toPlacement(pointer) : pointer;
}

void CustomMenuController::toggleCustomMenu() {
    // The click is dated by its press, which is what closed the panel: a closing click released after a
    // long hold must not reopen it either.
    double clickAt = loop_.uptime();
    if (panel_.statusItem)
        if (const auto age = panel_.statusItem->leftMouseDownAge()) clickAt -= *age;
    if (customMenuDismissedByStatusItemAt_ &&
        clickAt - *customMenuDismissedByStatusItemAt_ < kDismissalWindow) {
        customMenuDismissedByStatusItemAt_.reset();
        return;
    }
    customMenuDismissedByStatusItemAt_.reset();
    if (popoverShown_) {
        closeCustomMenu();
    } else {
        showCustomMenu(std::nullopt);
    }
}

void CustomMenuController::showCustomMenu(std::optional<ScreenPoint> point) {
    if (!canShowPanel() || !panel_.statusItem) return;
    if (popoverShown_) closeCustomMenu();
    // What opening the status menu does first: the opening counts and its timing starts.
    if (hooks_.recordMenuOpen) hooks_.recordMenuOpen();
    if (hooks_.timing) hooks_.timing->startMenuTiming();
    customMenuCursorAnchorWindow_.reset();
    // This opening's hint: drawn now when the cache is built now, else with the refresh below.
    if (cache_.nodes.empty()) {
        cache_ = buildCustomMenuNodes(true);
    } else {
        drawOpeningHint();
    }

    const auto screens = panel_.screens ? panel_.screens->screens() : std::vector<Screen>{};
    // Asking the tray where its icon is takes round trips: an opening at a point on a screen needs no icon.
    const bool pointOnAScreen = point && std::any_of(screens.begin(), screens.end(), [&](const Screen& s) {
                                    return s.frame.contains(*point) || s.visibleFrame.contains(*point);
                                });
    const auto buttonFrame = pointOnAScreen ? std::nullopt : statusButtonFrame();
    const auto screen = customMenuScreen(screens, point, buttonFrame);
    const double maxHeight = screen ? screen->visibleFrame.height - 16 : kCustomMenuHeightWithoutScreen;
    const double height = customMenuPanelHeight(cache_.nodes, maxHeight);
    lastMenuHeight_ = height;
    shownScreen_ = screen;
    shownMaxHeight_ = maxHeight;

    if (!customMenuPopover_) {
        customMenuPopover_ = panel_.windows->makePanelWindow();
        customMenuPopover_->setOnHiddenElsewhere([this, alive = liveness_.weak()] {
            if (!alive.expired()) popoverDidClose();
        });
    }
    content_.reset();
    content_ = panel_.content->makeRootContent(
        *customMenuPopover_,
        CustomMenuRootArgs{
            // Shared, not copied: the cache's list is immutable, and a change makes a new one.
            .nodes = cache_.nodes,
            .menuHeight = height,
            .onReload =
                [this, alive = liveness_.weak()] {
                    return alive.expired() ? CustomMenuNodeList{} : cache_.nodes;
                },
            .onReloadHeight = [this, alive = liveness_.weak(),
                               height] { return alive.expired() ? height : lastMenuHeight_; },
            .onPerform =
                [this, alive = liveness_.weak()](CustomMenuCommandPtr command) {
                    if (!alive.expired()) performCommand(std::move(command));
                },
            .onClose =
                [this, alive = liveness_.weak()] {
                    if (!alive.expired()) closeCustomMenu();
                },
        });

    // The anchor: the point as a 1 × 1 rectangle, else the tray icon, else (a tray that does not tell
    // where its icon is) the pointer.
    ScreenRect anchor;
    if (point) {
        anchor = {point->x, point->y, 1, 1};
        customMenuCursorAnchorWindow_ = anchor;
    } else if (buttonFrame) {
        anchor = *buttonFrame;
    } else {
        const ScreenPoint pointer = pointerInPlacement();
        anchor = {pointer.x, pointer.y, 1, 1};
    }
    shownAnchor_ = anchor;
    customMenuPopover_->setFrame(customMenuPopoverFrame(anchor, screen, kCustomMenuWidth, height));
    popoverShown_ = true;
    customMenuPopover_->show(true);
    pickModifierFlags_ = panel_.monitors->currentModifierFlags();
    installCustomMenuMonitors();
    showRefreshPending_ = true;
    scheduleCustomMenuRefresh(true, true, kShowRefreshDelay);
    // Runs once the panel is on screen.
    loop_.post([this, alive = liveness_.weak()] {
        if (!alive.expired() && popoverShown_ && hooks_.timing) hooks_.timing->logMenuFirstPaint();
    });
}

void CustomMenuController::drawOpeningHint() {
    if (!hooks_.setOpenMenuHintText) return;
    auto hint = hooks_.nextMenuHint ? hooks_.nextMenuHint() : std::nullopt;
    // The cached hint row shows this opening's hint at once; the refresh that follows builds it alike.
    // A new list whose hint rows are new nodes; every other row is the cached list's, shared.
    if (hint)
        for (std::size_t row : cache_.hintRows) {
            if (row >= cache_.nodes.size() || !cache_.nodes[row].presentation.isHint()) continue;
            CustomMenuNode node = cache_.nodes[row];
            node.title = *hint;
            cache_.nodes = cache_.nodes.replacing(row, std::move(node));
        }
    hooks_.setOpenMenuHintText(std::move(hint));
}

void CustomMenuController::menuDidClose() {
    if (hooks_.timing && hooks_.timing->menuPerfOpenStartUptime()) hooks_.timing->logMenuClose();
    if (hooks_.panelDidClose) hooks_.panelDidClose();
}

void CustomMenuController::closeCustomMenu() {
    if (popoverShown_) menuDidClose();
    const bool heldKeyboard = popoverShown_ && holdsKeyboard();
    center_.post(Notification{kCustomMenuShouldCloseSubmenus, nullptr, {}});
    if (customMenuPopover_) {
        for (PanelWindow* child : customMenuPopover_->childWindows()) {
            child->setParentWindow(nullptr);
            child->orderOut();
        }
        popoverShown_ = false;
        customMenuPopover_->orderOut();
    }
    popoverShown_ = false;
    customMenuCursorAnchorWindow_.reset();
    removeCustomMenuMonitors();
    // The views go once the event that closed the panel has been handled.
    content_.reset();
    // An unmanaged window that goes leaves the keyboard nowhere, and the window manager, which still
    // counts the window the user was typing in as active, does not move it back.
    if (heldKeyboard && panelHooks_.returnKeyboardFocus) panelHooks_.returnKeyboardFocus();
}

bool CustomMenuController::holdsKeyboard() const {
    if (!customMenuPopover_ || !panel_.windows) return false;
    const auto key = panel_.windows->keyWindow();
    if (!key) return false;
    for (WindowId window : panel_.windows->windowChain(*key))
        if (window == customMenuPopover_->windowId()) return true;
    return false;
}

void CustomMenuController::popoverDidClose() {
    if (popoverShown_) menuDidClose();
    popoverShown_ = false;
    customMenuCursorAnchorWindow_.reset();
    removeCustomMenuMonitors();
}

void CustomMenuController::performCommand(CustomMenuCommandPtr command) {
    closeCustomMenu();
    if (!command) return;
    performAfterClosing([command = std::move(command)] { command->perform(); });
}

void CustomMenuController::performAfterClosing(std::function<void()> work) {
    loop_.postAfter(kPerformDelay,
                    [this, alive = liveness_.weak(), flags = pickModifierFlags_, work = std::move(work)] {
                        if (alive.expired() || !panel_.monitors) return work();
                        panel_.monitors->performWithModifierFlags(flags, work);
                    });
}

void CustomMenuController::closeForOutsidePress(ScreenPoint pointer) {
    const auto frame = statusButtonFrame();
    if (!frame || frame->contains(pointer)) customMenuDismissedByStatusItemAt_ = loop_.uptime();
    closeCustomMenu();
}

void CustomMenuController::installCustomMenuMonitors() {
    removeCustomMenuMonitors();
    if (!panel_.monitors) return;
    EventMonitors& monitors = *panel_.monitors;
    const auto alive = liveness_.weak();
    static constexpr EventType kMouseDown[] = {EventType::leftMouseDown, EventType::rightMouseDown,
                                               EventType::otherMouseDown};

    for (EventType type : kMouseDown)
        customMenuLocalClickMonitor_.push_back(
            monitors.addLocalMonitor(type, [this, alive](const KeyEvent& event) -> std::optional<KeyEvent> {
                if (alive.expired()) return event;
                pickModifierFlags_ = event.modifierFlags;
                if (popoverShown_ && panelHooks_.handleCustomMenuMouseDown)
                    panelHooks_.handleCustomMenuMouseDown(classifyClick(event));
                // A press in the panel that is dragged outside closes it as a press outside does.
                pollWhileButtonHeld();
                return event;
            }));

    // Until the global click monitor joins, a press elsewhere (another application's window, the
    // desktop) is looked at once it happens; the poll follows the button only while it is held.
    for (EventType type : kMouseDown)
        customMenuEarlyClickMonitor_.push_back(
            monitors.addGlobalMonitor(type, [this, alive](const KeyEvent&) {
                loop_.post([this, alive] {
                    if (alive.expired() || !popoverShown_ || !customMenuGlobalClickMonitor_.empty()) return;
                    const ScreenPoint pointer = pointerInPlacement();
                    if (!isPointInsideCustomMenu(pointer)) {
                        closeForOutsidePress(pointer);
                        return;
                    }
                    pollWhileButtonHeld();
                });
            }));

    globalClickMonitorJoin_ = loop_.postAfter(kGlobalClickMonitorDelay, [this, alive] {
        if (alive.expired()) return;
        globalClickMonitorJoin_.reset();
        if (!popoverShown_ || !customMenuGlobalClickMonitor_.empty()) return;
        // From here presses reach the monitors as events: elsewhere the global monitor, in our own
        // windows the local one. The poll of the first moments stops, so an open panel costs nothing
        // while nothing is pressed.
        stopOutsidePressPoll();
        for (MonitorToken token : customMenuEarlyClickMonitor_) panel_.monitors->removeMonitor(token);
        customMenuEarlyClickMonitor_.clear();
        for (EventType type : kMouseDown)
            customMenuGlobalClickMonitor_.push_back(
                panel_.monitors->addGlobalMonitor(type, [this, alive](const KeyEvent&) {
                    loop_.post([this, alive] {
                        if (alive.expired() || !popoverShown_) return;
                        const ScreenPoint pointer = pointerInPlacement();
                        if (!isPointInsideCustomMenu(pointer)) closeForOutsidePress(pointer);
                    });
                }));
    });

    customMenuKeyMonitor_ = monitors.addLocalMonitor(
        EventType::keyDown, [this, alive](const KeyEvent& event) -> std::optional<KeyEvent> {
            if (alive.expired()) return event;
            pickModifierFlags_ = event.modifierFlags;
            return handleCustomMenuKeyDown(event);
        });

    // The rows are built again with the keys held now; a change of the other modifiers costs nothing.
    const auto followControl = [this, alive] {
        if (alive.expired() || !popoverShown_ || !panel_.monitors) return;
        const bool control = (panel_.monitors->currentModifierFlags() & ModifierFlag::Control) != 0;
        if (control != cache_.withControl) refreshCustomMenuCache(false, true);
    };
    customMenuFlagsMonitor_ = monitors.addLocalMonitor(
        EventType::flagsChanged, [followControl](const KeyEvent& event) -> std::optional<KeyEvent> {
            followControl();
            return event;
        });
    customMenuGlobalFlagsMonitor_ = monitors.addGlobalMonitor(
        EventType::flagsChanged, [followControl](const KeyEvent&) { followControl(); });

    customMenuGlobalKeyMonitor_ =
        monitors.addGlobalMonitor(EventType::keyDown, [this, alive](const KeyEvent& event) {
            if (event.keyCode != KeyCode::Escape) return;
            loop_.post([this, alive] {
                if (!alive.expired() && popoverShown_) closeCustomMenu();
            });
        });

    // A button already held when the panel opened is seen at the first tick.
    pollWhileButtonHeld();

    if (panel_.application)
        customMenuDidResignActiveObserver_ = panel_.application->addDidResignActiveObserver([this, alive] {
            if (!alive.expired() && popoverShown_) closeCustomMenu();
        });

    if (panel_.workspace)
        customMenuWorkspaceActivationObserver_ =
            panel_.workspace->addActivationObserver([this, alive](std::int32_t pid) {
                if (alive.expired() || !popoverShown_) return;
                if (pid != panel_.workspace->currentProcessIdentifier()) closeCustomMenu();
            });

    if (customMenuPopover_) {
        customMenuDidResignKeyObserver_ = true;
        customMenuPopover_->setOnResignKey([this, alive] {
            loop_.post([this, alive] {
                if (!alive.expired() && customMenuDidResignKeyObserver_) checkKeyWindow();
            });
        });
    }
}

void CustomMenuController::pollWhileButtonHeld() {
    if (customMenuOutsideClickTimer_ || !popoverShown_ || !customMenuGlobalClickMonitor_.empty() ||
        !panel_.monitors)
        return;
    customMenuOutsideClickTimer_ =
        loop_.scheduleRepeating(kOutsideClickInterval, [this, alive = liveness_.weak()] {
            if (alive.expired() || !popoverShown_) return;
            // Nothing held: no press can be missed, as the next one comes as an event and polls again.
            if (!panel_.monitors->isAnyMouseButtonPressed()) {
                stopOutsidePressPoll();
                return;
            }
            const ScreenPoint pointer = pointerInPlacement();
            if (!isPointInsideCustomMenu(pointer)) closeForOutsidePress(pointer);
        });
}

void CustomMenuController::stopOutsidePressPoll() {
    if (!customMenuOutsideClickTimer_) return;
    customMenuOutsideClickTimer_->invalidate();
    customMenuOutsideClickTimer_.reset();
}

void CustomMenuController::checkKeyWindow() {
    if (!customMenuPopover_ || !popoverShown_) return;
    const auto key = panel_.windows->keyWindow();
    if (!key) {
        closeCustomMenu();
        return;
    }
    // A submenu panel (at any depth) that took the keyboard keeps the panel open.
    for (WindowId window : panel_.windows->windowChain(*key))
        if (window == customMenuPopover_->windowId()) return;
    closeCustomMenu();
}

void CustomMenuController::removeCustomMenuMonitors() {
    if (panel_.monitors) {
        for (MonitorToken token : customMenuLocalClickMonitor_) panel_.monitors->removeMonitor(token);
        for (MonitorToken token : customMenuEarlyClickMonitor_) panel_.monitors->removeMonitor(token);
        for (MonitorToken token : customMenuGlobalClickMonitor_) panel_.monitors->removeMonitor(token);
        removeEventMonitor(*panel_.monitors, customMenuKeyMonitor_);
        removeEventMonitor(*panel_.monitors, customMenuGlobalKeyMonitor_);
        removeEventMonitor(*panel_.monitors, customMenuFlagsMonitor_);
        removeEventMonitor(*panel_.monitors, customMenuGlobalFlagsMonitor_);
    }
    customMenuLocalClickMonitor_.clear();
    customMenuEarlyClickMonitor_.clear();
    customMenuGlobalClickMonitor_.clear();
    if (globalClickMonitorJoin_) {
        globalClickMonitorJoin_->cancel();
        globalClickMonitorJoin_.reset();
    }
    stopOutsidePressPoll();
    if (customMenuDidResignActiveObserver_ && panel_.application)
        panel_.application->removeDidResignActiveObserver(customMenuDidResignActiveObserver_);
    customMenuDidResignActiveObserver_ = 0;
    if (customMenuWorkspaceActivationObserver_ && panel_.workspace)
        panel_.workspace->removeActivationObserver(customMenuWorkspaceActivationObserver_);
    customMenuWorkspaceActivationObserver_ = 0;
    if (customMenuDidResignKeyObserver_ && customMenuPopover_) customMenuPopover_->setOnResignKey(nullptr);
    customMenuDidResignKeyObserver_ = false;
}

bool CustomMenuController::hasCustomMenuMonitors() const {
    return !customMenuLocalClickMonitor_.empty() || !customMenuEarlyClickMonitor_.empty() ||
           !customMenuGlobalClickMonitor_.empty() || customMenuKeyMonitor_ || customMenuGlobalKeyMonitor_ ||
           customMenuFlagsMonitor_ || customMenuGlobalFlagsMonitor_ || customMenuOutsideClickTimer_ ||
           customMenuDidResignActiveObserver_ || customMenuDidResignKeyObserver_ ||
           customMenuWorkspaceActivationObserver_ || globalClickMonitorJoin_;
}

namespace {

bool insideTree(const PanelWindow& window, ScreenPoint point) {
    for (const PanelWindow* child : window.childWindows())
        if (child->isVisible() && (child->frame().contains(point) || insideTree(*child, point))) return true;
    return false;
}

}  // namespace

bool CustomMenuController::isPointInsideCustomMenu(ScreenPoint point) const {
    if (!customMenuPopover_) return false;
    if (customMenuPopover_->frame().contains(point)) return true;
    // Submenu panels at every depth: a submenu of a submenu is a child of the first submenu panel.
    return insideTree(*customMenuPopover_, point);
}

CustomMenuClickTarget CustomMenuController::classifyClick(const KeyEvent& event) const {
    if (event.windowChain.empty()) return CustomMenuClickTarget::none;
    if (panel_.statusItem && panel_.statusItem->isButtonWindow(event.windowChain.front()))
        return CustomMenuClickTarget::statusItem;
    if (!customMenuPopover_) return CustomMenuClickTarget::none;
    const WindowId popover = customMenuPopover_->windowId();
    if (event.windowChain.front() == popover) return CustomMenuClickTarget::panel;
    // Panel parents are links of ours that the toolkit's chain does not know: the port's chain has both.
    auto chain = panel_.windows->windowChain(event.windowChain.front());
    if (chain.empty()) chain = event.windowChain;
    // Any window whose parent chain reaches the popover, at any depth.
    for (WindowId window : chain)
        if (window == popover) return CustomMenuClickTarget::panelChild;
    // The tray's own icon window is not always known as ours: a press inside the icon's frame is the
    // status button's click.
    if (const auto frame = statusButtonFrame(); frame && frame->contains(pointerInPlacement()))
        return CustomMenuClickTarget::statusItem;
    return CustomMenuClickTarget::none;
}

std::optional<KeyEvent> CustomMenuController::handleCustomMenuKeyDown(const KeyEvent& event) {
    if (!popoverShown_) return event;
    constexpr std::uint64_t kShortcutModifiers =
        ModifierFlag::Shift | ModifierFlag::Control | ModifierFlag::Option | ModifierFlag::Command;
    const std::uint64_t mods = event.modifierFlags & kShortcutModifiers;
    // Ctrl+period is the cancel command, as Escape is.
    if (event.keyCode == KeyCode::Escape ||
        (mods == ModifierFlag::Control && event.charactersIgnoringModifiers == ".")) {
        closeCustomMenu();
        return std::nullopt;
    }
    if (mods == 0) return event;
    // Super is for hot keys and menu shortcuts: one that is neither types nothing, though the search
    // field would take its character.
    const bool typesWithSuper = (mods & ModifierFlag::Command) && !event.characters.empty() &&
                                std::none_of(event.characters.begin(), event.characters.end(), [](char c) {
                                    const auto byte = static_cast<unsigned char>(c);
                                    return byte < 0x20 || byte == 0x7f;
                                });
    const auto passOn = [&]() -> std::optional<KeyEvent> {
        if (typesWithSuper) return std::nullopt;
        return event;
    };
    std::string key;
    if (auto physical = characterForKeyCode(event.keyCode)) {
        key = *physical;
    } else {
        key = lowercased(event.charactersIgnoringModifiers);
        if (key.size() != 1 || static_cast<unsigned char>(key[0]) >= 0x80) return passOn();
    }
    key = lowercased(key);
    if (key.size() != 1) return passOn();
    // The panel goes before the shortcut pastes, as it does for a picked row: Ctrl+Shift+K opens the
    // editor once the panel has gone, never while it still holds the keyboard.
    if (auto shortcut = panelHooks_.menuShortcut ? panelHooks_.menuShortcut(key, mods) : nullptr) {
        closeCustomMenu();
        performAfterClosing(std::move(shortcut));
        return std::nullopt;
    }
    if (performKeyEquivalent(key, mods)) return std::nullopt;
    return passOn();
}

bool CustomMenuController::performKeyEquivalent(const std::string& key, std::uint64_t modifiers) {
    if (!cache_.menu) return false;
    const MenuItemPtr item = itemForKeyEquivalent(*cache_.menu, key, modifiers);
    if (!item) return false;
    pickModifierFlags_ = modifiersBeyondKeyEquivalent(pickModifierFlags_, *item);
    performCommand(CustomMenuCommand::make(*item, mirror_.defaultReceiver()));
    return true;
}

}  // namespace corvane
