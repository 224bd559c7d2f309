/*
 * Drives the status menu while it is open: opening and closing, option mode, the on-demand action
 * submenus, search and keys typed into the menu. menuWillOpen resets per-opening state, rebuilds
 * through the builder, installs key and modifier monitors and schedules a batched warm-up;
 * menuDidClose undoes these. Alt going down or up switches option mode, which gives entry paste
 * rows placeholder submenus that are filled when opened, highlighted or warmed up, and retitles
 * rows and moves tool tips. Deferred work is posted with a weak liveness token and, for warm-up, a
 * generation number, so work outliving this object or its opening does nothing.
 */
#include "menu/open_status_menu.h"

#include <algorithm>
#include <unordered_map>

#include "base/text.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_key_equivalents.h"
#include "menu/menu_search_result.h"
#include "menu/menu_tags.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/work_slots.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

// The limit and tail passed to truncateMiddle for option-mode titles.
constexpr int kSourceTitleLimit = 40;
constexpr int kSourceTitleTail = 10;

// Only tagged rows whose action pastes a clip or snippet get action submenus; rows with the tag
// and any other action are left out.
bool isEntryPasteItem(const MenuItem& item) {
    if (item.tag() != entryItemTag || !item.action()) return false;
    const auto action = *item.action();
    return action == MenuAction::pasteRecentSnippet || action == MenuAction::pasteRootSnippet ||
           action == MenuAction::pasteGroupSnippet;
}

// A submenu whose rows are made: the walks that bring rows up to date pass the others by, as their rows
// are made for the state of the open menu when they are made.
bool hasMadeRows(const MenuItem& item) {
    return item.submenu() && !item.submenu()->hasPendingItems();
}

// The shape addPlaceholderSubmenus makes: one row and no action; fillPlaceholderSubmenu replaces
// only such a submenu.
bool isPlaceholder(const Menu& menu) {
    return menu.numberOfItems() == 1 && !menu.itemAt(0)->action();
}

// Text a key types: something other than control characters (Escape, Return, Tab, Backspace, Delete).
bool isPrintableText(const std::string& text) {
    if (text.empty()) return false;
    // Any byte below 0x20, or 0x7f, rejects the whole text; bytes of multi-byte UTF-8 are 0x80 and
    // up and pass.
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool isAsciiCharacter(const std::string& text) {
    // Exactly one byte below 0x80: "é", two bytes in UTF-8, fails.
    return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
}

}  // namespace

OpenStatusMenu::OpenStatusMenu(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}

// --- opening and closing

void OpenStatusMenu::menuWillOpen(Menu& menu) {
    // Submenus share the root's delegate (see newSubmenu), so their openings arrive here too and
    // only fill a placeholder.
    if (&menu != &rootMenu()) {
        fillPlaceholderSubmenu(menu);
        return;
    }
    if (hooks_.recordMenuOpen) hooks_.recordMenuOpen();
    builder().timing().startMenuTiming();
    builder().setRootMenuIsOpen(true);
    // A warm-up batch still posted from an earlier opening holds the old generation and returns at
    // its check.
    ++warmupGeneration_;
    if (pendingWarmupWorkItem_) pendingWarmupWorkItem_->cancel();
    if (hooks_.checkPasteboard) hooks_.checkPasteboard();
    if (hooks_.expireTimedPins) hooks_.expireTimedPins();
    // Opening with Alt already held builds the rich rows directly; it does not count as a use. The rows
    // are titled for Ctrl as it is held now.
    const auto flags = ports_.monitors.currentModifierFlags();
    builder().setOptionModeActiveInOpenMenu((flags & ModifierFlag::Option) != 0);
    titlesShowControl_ = (flags & ModifierFlag::Control) != 0;
    emptyAdvancedMenuItemCache();
    builder().setMenuSearchQuery("");
    // The hint is picked and counted once here and kept through every rebuild of this opening.
    builder().hints().setOpenMenuHintText(builder().hints().nextMenuHint());
    builder().rebuildMenu();
    installLocalKeyMonitor(
        ports_.monitors, menuShortcutMonitor_,
        [this, alive = liveness_.weak()](const KeyEvent& event) -> std::optional<KeyEvent> {
            // Once this object is gone the event goes on untouched.
            if (alive.expired()) return event;
            return handleMenuKeyDown(event);
        });
    // A handle of 0 is dropped so the monitor reads as not installed.
    if (menuShortcutMonitor_ && *menuShortcutMonitor_ == 0) menuShortcutMonitor_.reset();
    installModifierFlagsMonitors();
    // Catches a modifier change between reading the flags above and installing the monitors; with
    // none it returns at once.
    updateOptionMode();
    // Opening with Alt held gives entry rows their placeholders now, as no flag change will come
    // to add them.
    if (builder().isOptionModeActiveInOpenMenu()) addPlaceholderSubmenus(rootMenu());
    // Runs once the menu is on screen.
    ports_.loop.post([this, alive = liveness_.weak()] {
        if (alive.expired()) return;
        if (hooks_.focusMenuSearchField) hooks_.focusMenuSearchField();
        builder().timing().logMenuFirstPaint();
    });
    // Filling submenus ahead of time starts after a delay, in batches, while the menu stays open.
    scheduleSubmenuWarmUp();
}

void OpenStatusMenu::menuDidClose(Menu& menu) {
    if (&menu != &rootMenu()) return;
    // Cancelled and forgotten so a queued refresh cannot rebuild a closed menu.
    if (pendingHistoryRefresh_) pendingHistoryRefresh_->cancel();
    pendingHistoryRefresh_.reset();
    builder().timing().logMenuClose();
    builder().setRootMenuIsOpen(false);
    // Warm-up batches of this opening stop at their next generation check.
    ++warmupGeneration_;
    if (pendingWarmupWorkItem_) pendingWarmupWorkItem_->cancel();
    pendingWarmupWorkItem_.reset();
    removeMenuShortcutMonitor();
    removeModifierFlagsMonitors();
    builder().setCurrentMenuVariant(MenuVariant::main);
    builder().setOptionModeActiveInOpenMenu(false);
    emptyAdvancedMenuItemCache();
    // The saved tips are keyed by this opening's titles and are of no use to the next.
    suppressedMenuTooltipsByKey_.clear();
    builder().setMenuSearchQuery("");
    // With the field forgotten, controlTextDidChange ignores further notices from it.
    builder().setMenuSearchField({});
    builder().hints().setOpenMenuHintText(std::nullopt);
}

void OpenStatusMenu::removeMenuShortcutMonitor() {
    removeEventMonitor(ports_.monitors, menuShortcutMonitor_);
}

// --- modifier keys

void OpenStatusMenu::installModifierFlagsMonitors() {
    // Removing first means a second call cannot leave an earlier pair installed.
    removeModifierFlagsMonitors();
    // Every change of the modifier keys arrives as an event: through the open menu, which holds the
    // keyboard, and from the rest of the desktop. Nothing runs while no key changes.
    const auto alive = liveness_.weak();
    auto local = ports_.monitors.addLocalMonitor(
        EventType::flagsChanged, [this, alive](const KeyEvent& event) -> std::optional<KeyEvent> {
            // The event is always handed on, so the menu still sees the change.
            if (!alive.expired()) updateOptionMode();
            return event;
        });
    // A handle of 0 means the monitor was not added and is not stored.
    if (local != 0) modifierFlagsMonitor_ = local;
    auto global = ports_.monitors.addGlobalMonitor(EventType::flagsChanged, [this, alive](const KeyEvent&) {
        // Events from elsewhere count only while the root menu is open.
        if (!alive.expired() && builder().rootMenuIsOpen()) updateOptionMode();
    });
    if (global != 0) globalModifierFlagsMonitor_ = global;
}

void OpenStatusMenu::removeModifierFlagsMonitors() {
    removeEventMonitor(ports_.monitors, modifierFlagsMonitor_);
    removeEventMonitor(ports_.monitors, globalModifierFlagsMonitor_);
}

void OpenStatusMenu::updateOptionMode() {
    const auto flags = ports_.monitors.currentModifierFlags();
    const bool on = (flags & ModifierFlag::Option) != 0;
    // With option mode unchanged only Ctrl matters: pressing Ctrl while Alt stays held retitles
    // entry rows in the paste-with-editor format, then re-keys the saved tips.
    if (on == builder().isOptionModeActiveInOpenMenu()) {
        // Only Ctrl changes the titles (and with them the keys of suppressed tool tips).
        const bool control = (flags & ModifierFlag::Control) != 0;
        if (titlesShowControl_ == control) return;
        applyOptionModeTitles(rootMenu(), flags);
        applyOptionModeToolTips(rootMenu());
        return;
    }
    // A use is counted only when Alt goes down in the open menu; opening with Alt held sets the
    // state in menuWillOpen without reaching here.
    if (on && builder().rootMenuIsOpen()) builder().hints().countOptionModeUse();
    // The state changes now, so a second flag event before the posted work runs compares against
    // it and does not count again.
    builder().setOptionModeActiveInOpenMenu(on);
    performOnMainRunLoop([this, on, flags] { applyOptionModeChange(on, flags); });
}

void OpenStatusMenu::applyOptionModeChange(bool on, std::uint64_t flags) {
    if (on) {
        addPlaceholderSubmenus(rootMenu());
        // The row already highlighted gets its submenu filled now rather than at its next
        // highlight.
        hydrateHighlightedEntryItems(rootMenu());
    } else {
        removeEntrySubmenus(rootMenu());
    }
    applyOptionModeTitles(rootMenu(), flags);
    applyOptionModeToolTips(rootMenu());
    // Then each highlighted row in made menus is swapped for a copy of itself.
    refreshHighlightedItems(rootMenu());
    rootMenu().update();
}

void OpenStatusMenu::applyOptionModeTitles(Menu& menu, std::uint64_t flags) {
    // Only the root call records the Ctrl state that updateOptionMode compares against.
    if (&menu == &rootMenu()) titlesShowControl_ = (flags & ModifierFlag::Control) != 0;
    for (const auto& item : menu.items()) {
        if (item->tag() == entryItemTag) {
            if (auto source = entryTitleSource(*item)) {
                // The title is the source cut to 40 characters with a 10-character tail, made
                // bidi-safe, in the paste-with-editor format while Ctrl is held; it is set only
                // when it differs.
                auto title = bidiSafe(truncateMiddle(*source, kSourceTitleLimit, kSourceTitleTail));
                if (flags & ModifierFlag::Control) title = texts::menuPasteWithEditItemFormat(title);
                if (item->title() != title) item->setTitle(std::move(title));
            }
        }
        // Pending submenus are skipped; their rows are made for the state at the time.
        if (hasMadeRows(*item)) applyOptionModeTitles(*item->submenu(), flags);
    }
}

std::optional<std::string> OpenStatusMenu::entryTitleSource(const MenuItem& item) const {
    if (item.tag() != entryItemTag) return std::nullopt;
    // Rows without an action, and actions not listed below, use their tool tip as the source.
    if (!item.action()) return item.toolTip();
    const auto identifier = item.representedString();
    switch (*item.action()) {
        case MenuAction::pasteRecentSnippet:
        case MenuAction::pasteRecentSnippetWithMode: {
            // Plain and smart-folder clip identifiers both resolve through smartRecentClipId and
            // the builder's lookup.
            const auto id = identifier ? smartRecentClipId(*identifier) : std::nullopt;
            const auto* entry = id ? ports_.builder.recentEntry(*id) : nullptr;
            if (!entry) return std::nullopt;
            return ports_.builder.rows().menuTitle(*entry);
        }
        case MenuAction::pasteRootSnippet:
        case MenuAction::pasteRootSnippetWithMode: {
            if (!identifier || !hooks_.rootSnippets) return std::nullopt;
            // Piece 0 is the snippet for both the plain and the paste-mode form.
            auto id = Uuid::parse(pipeSeparatedComponent(0, *identifier));
            if (!id) return std::nullopt;
            for (const auto& snippet : hooks_.rootSnippets())
                if (snippet.id == *id) return snippet.title;
            return std::nullopt;
        }
        case MenuAction::pasteGroupSnippet:
        case MenuAction::pasteGroupSnippetWithMode: {
            if (!identifier || !hooks_.groups) return std::nullopt;
            auto group = Uuid::parse(pipeSeparatedComponent(0, *identifier));
            auto snippet = Uuid::parse(pipeSeparatedComponent(1, *identifier));
            if (!group || !snippet) return std::nullopt;
            // The first group with the id decides: a snippet missing from it ends the search
            // without trying other groups.
            for (const auto& g : hooks_.groups()) {
                if (g.id != *group) continue;
                for (const auto& s : g.snippets)
                    if (s.id == *snippet) return s.title;
                return std::nullopt;
            }
            return std::nullopt;
        }
        default:
            return item.toolTip();
    }
}

void OpenStatusMenu::applyOptionModeToolTips(Menu& menu) {
    const bool optionMode = builder().isOptionModeActiveInOpenMenu();
    for (const auto& item : menu.items()) {
        // Tips are saved under "<action>|<identifier>|<title>", with "nil" for no action, so a row
        // rebuilt with the same three gets its tip back; a retitled row gets a new key.
        std::string key = item->action() ? std::string(menuActionName(*item->action())) : std::string("nil");
        key += '|';
        key += item->representedString().value_or("");
        key += '|';
        key += item->title();
        // In option mode a row with a submenu has a non-empty tip saved and its tip cleared;
        // otherwise a row without a tip gets a non-empty saved one back.
        if (optionMode && item->submenu()) {
            if (item->toolTip() && !item->toolTip()->empty())
                suppressedMenuTooltipsByKey_[key] = *item->toolTip();
            if (item->toolTip()) item->setToolTip(std::nullopt);
        } else if (!item->toolTip()) {
            auto found = suppressedMenuTooltipsByKey_.find(key);
            if (found != suppressedMenuTooltipsByKey_.end() && !found->second.empty())
                item->setToolTip(found->second);
        }
        if (hasMadeRows(*item)) applyOptionModeToolTips(*item->submenu());
    }
}

void OpenStatusMenu::refreshHighlightedItems(Menu& menu) {
    // Only one highlighted row per menu; rows in pending submenus are not visited.
    if (auto highlighted = menu.highlightedItem()) {
        if (auto index = menu.indexOf(*highlighted)) {
            auto replacement = highlighted->copy();
            menu.removeItemAt(*index);
            menu.insertItem(replacement, *index);
            // The row that now stands at the pointer is the highlighted one.
            menu.setHighlightedItem(replacement);
        }
    }
    for (const auto& item : menu.items())
        if (hasMadeRows(*item)) refreshHighlightedItems(*item->submenu());
}

void OpenStatusMenu::performOnMainRunLoop(std::function<void()> block) {
    // The block is dropped if this object is gone by the time the loop runs it.
    ports_.loop.post([alive = liveness_.weak(), block = std::move(block)] {
        if (!alive.expired()) block();
    });
}

void OpenStatusMenu::handleCustomMenuMouseDown(ClickTarget target, const CustomPanel& panel) {
    // A missing isShown callback counts as the panel not showing.
    if (!panel.isShown || !panel.isShown()) return;
    // A click on the status item closes the panel and records when, through the panel's callback
    // if it has one, else in this object.
    if (target == ClickTarget::statusItem) {
        if (panel.dismissedByStatusItem)
            panel.dismissedByStatusItem(ports_.loop.uptime());
        else
            customMenuDismissedByStatusItemAt_ = ports_.loop.uptime();
        if (panel.close) panel.close();
        return;
    }
    // Clicks in the panel or its children leave it open; any other target closes it.
    if (target != ClickTarget::panel && target != ClickTarget::panelChild && panel.close) panel.close();
}

// --- placeholders, filling and warm-up

MenuPtr OpenStatusMenu::newSubmenu(const std::string& title) const {
    auto submenu = Menu::make(title);
    // Taking the root's delegate routes the submenu's opening and highlight calls back to this
    // object.
    submenu->setDelegate(ports_.builder.menu()->delegate());
    return submenu;
}

void OpenStatusMenu::addPlaceholderSubmenus(Menu& menu) {
    for (const auto& item : menu.items()) {
        // Only rows without a submenu get a placeholder; one already attached, filled or not, is
        // kept.
        if (isEntryPasteItem(*item) && !item->submenu()) {
            auto placeholder = newSubmenu(item->title());
            auto row = MenuItem::make();
            row->setEnabled(false);
            placeholder->addItem(row);
            item->setSubmenu(placeholder);
        }
        if (hasMadeRows(*item)) addPlaceholderSubmenus(*item->submenu());
    }
}

void OpenStatusMenu::removeEntrySubmenus(Menu& menu) {
    for (const auto& item : menu.items()) {
        if (isEntryPasteItem(*item)) {
            // The whole submenu goes, filled or not, so the next turn of option mode starts from
            // placeholders again.
            if (item->submenu()) item->setSubmenu(nullptr);
        } else if (hasMadeRows(*item)) {
            removeEntrySubmenus(*item->submenu());
        }
    }
}

void OpenStatusMenu::fillPlaceholderSubmenu(Menu& submenu) {
    // Filling happens only in option mode, for a submenu whose parent is an entry row and which is
    // still a placeholder.
    if (!builder().isOptionModeActiveInOpenMenu()) return;
    MenuItem* parent = submenu.supermenuItem();
    if (!parent) return;
    auto supermenu = parent->menu();
    if (!supermenu) return;
    const auto first = std::find_if(supermenu->items().begin(), supermenu->items().end(),
                                    [&](const MenuItemPtr& i) { return i->submenu().get() == &submenu; });
    // The parent must be the first row in its menu holding this submenu; otherwise nothing is
    // filled.
    if (first == supermenu->items().end() || first->get() != parent) return;
    if (parent->tag() != entryItemTag || !isPlaceholder(submenu)) return;
    auto built = hydrateActionSubmenu(*parent, *supermenu);
    // A missing or empty result leaves the placeholder in place.
    if (!built || !built->submenu() || built->submenu()->numberOfItems() == 0) return;
    // The copy is ours alone: its rows move into the placeholder.
    const auto rows = built->submenu()->items();
    // The placeholder itself is refilled rather than replaced, so the submenu being opened keeps
    // its identity.
    submenu.removeAllItems();
    for (const auto& row : rows) submenu.addItem(row);
    builder().configureSubmenus(submenu);
    // Timing lines name a row by kind and position, never by its title.
    const auto position = static_cast<std::size_t>(first - supermenu->items().begin()) + 1;
    // Any action other than pasteRecentSnippet is labelled a snippet.
    const char* kind = parent->action() == MenuAction::pasteRecentSnippet ? "clip " : "snippet ";
    const int count = static_cast<int>(rows.size());
    builder().timing().logMenuFirstHydrate(kind + std::to_string(position), count, count);
}

void OpenStatusMenu::menuWillHighlight(Menu& menu, MenuItem* item) {
    // Only entry rows highlighted in option mode are filled.
    if (!builder().isOptionModeActiveInOpenMenu() || !item || item->tag() != entryItemTag) return;
    hydrateAdvancedSubmenu(*item, menu);
}

void OpenStatusMenu::hydrateAdvancedSubmenu(MenuItem& item, Menu& menu) {
    // A row with a submenu, a placeholder or a filled one, goes through fillPlaceholderSubmenu,
    // which changes only placeholders.
    if (item.submenu()) {
        fillPlaceholderSubmenu(*item.submenu());
        return;
    }
    auto built = hydrateActionSubmenu(item, menu);
    // Unlike fillPlaceholderSubmenu, an empty built submenu is still attached here.
    if (!built || !built->submenu()) return;
    auto submenu = newSubmenu(item.title());
    const auto rows = built->submenu()->items();
    for (const auto& row : rows) submenu->addItem(row);
    builder().configureSubmenus(*submenu);
    item.setSubmenu(submenu);
}

void OpenStatusMenu::hydrateHighlightedEntryItems(Menu& menu) {
    // Each menu has at most one highlighted row; only made submenus are searched further.
    if (auto highlighted = menu.highlightedItem(); highlighted && highlighted->tag() == entryItemTag)
        hydrateAdvancedSubmenu(*highlighted, menu);
    for (const auto& item : menu.items())
        if (hasMadeRows(*item)) hydrateHighlightedEntryItems(*item->submenu());
}

void OpenStatusMenu::scheduleSubmenuWarmUp() {
    // The generation is taken now; a close or reopen before the delay ends makes the work return.
    const auto generation = warmupGeneration_;
    scheduleWorkItem(
        ports_.loop, pendingWarmupWorkItem_,
        [this, alive = liveness_.weak(), generation] {
            if (!alive.expired()) warmUpAdvancedSubmenus(generation);
        },
        kWarmUpDelay);
}

void OpenStatusMenu::warmUpAdvancedSubmenus(std::uint64_t generation) {
    if (!builder().rootMenuIsOpen() || warmupGeneration_ != generation) return;
    // The list and, below, the cursor are shared so each posted batch goes on where the last
    // stopped.
    auto list = std::make_shared<WarmUpList>();
    collectWarmUpItems(ports_.builder.menu(), *list, kWarmUpLimit);
    if (!list->empty()) warmUpBatch(generation, std::make_shared<std::size_t>(0), kWarmUpBatchSize, list);
}

void OpenStatusMenu::collectWarmUpItems(const MenuPtr& menu, WarmUpList& list, std::size_t limit) {
    // Collection stops at `limit` rows; unlike the other walks it descends into every submenu and
    // records the menu holding each row.
    if (list.size() >= limit) return;
    for (const auto& item : menu->items()) {
        if (list.size() >= limit) return;
        if (isEntryPasteItem(*item)) list.emplace_back(menu, item);
        if (item->submenu()) collectWarmUpItems(item->submenu(), list, limit);
    }
}

void OpenStatusMenu::warmUpBatch(std::uint64_t generation, std::shared_ptr<std::size_t> cursor,
                                 std::size_t size, std::shared_ptr<WarmUpList> list) {
    if (!builder().rootMenuIsOpen() || warmupGeneration_ != generation) return;
    // With 25 rows and a batch size of 10, batches cover rows 0–9, 10–19 and 20–24, then no
    // further batch is posted.
    const auto end = std::min(list->size(), *cursor + size);
    // Only the building matters here; the returned row is not used.
    for (auto i = *cursor; i < end; ++i) hydrateActionSubmenu(*(*list)[i].second, *(*list)[i].first);
    *cursor = end;
    if (end >= list->size()) return;
    // Each later batch checks the generation again, so closing the menu stops the chain.
    ports_.loop.postAfter(kWarmUpBatchInterval,
                          [this, alive = liveness_.weak(), generation, cursor, size, list] {
                              if (!alive.expired()) warmUpBatch(generation, cursor, size, list);
                          });
}

// --- search

void OpenStatusMenu::menuSearchFieldAction(MenuSearchField& field) {
    // The action and the change notice both lead to takeMenuSearchText, which ignores unchanged
    // text, so menuSearchFieldEdited applies a query once.
    takeMenuSearchText(field);
}

void OpenStatusMenu::controlTextDidChange(MenuSearchField* object) {
    // Only the field of the open menu counts; notices from any other field are ignored.
    if (!object || object != builder().menuSearchField().get()) return;
    takeMenuSearchText(*object);
}

void OpenStatusMenu::menuSearchFieldEdited(MenuSearchField& field) {
    menuSearchFieldAction(field);
    controlTextDidChange(&field);
}

void OpenStatusMenu::takeMenuSearchText(MenuSearchField& field) {
    auto text = field.stringValue();
    // Unchanged text does nothing; otherwise the query is stored now and the rows remade on a
    // later turn of the loop.
    if (text == builder().menuSearchQuery()) return;
    builder().setMenuSearchQuery(std::move(text));
    performOnMainRunLoop([this] { refreshMenuSearch(); });
}

void OpenStatusMenu::refreshMenuSearch() {
    // Remaking the rows replaces their submenus, so option mode is checked again, placeholders are
    // added and focus goes back to the field.
    builder().applyMenuSearch();
    updateOptionMode();
    if (builder().isOptionModeActiveInOpenMenu()) addPlaceholderSubmenus(rootMenu());
    if (hooks_.focusMenuSearchField) hooks_.focusMenuSearchField();
}

// --- the history

void OpenStatusMenu::historyChanged() {
    // Only while the open menu shows the history-loading row; otherwise its rows stay as they are.
    if (!builder().rootMenuIsOpen() || !builder().showsHistoryLoading()) return;
    scheduleWorkItem(
        ports_.loop, pendingHistoryRefresh_,
        [this, alive = liveness_.weak()] {
            if (alive.expired()) return;
            pendingHistoryRefresh_.reset();
            // Checked again on the loop, since the menu may have closed after scheduling.
            if (!builder().rootMenuIsOpen()) return;
            // The rows below the search row are made again; the field keeps its text, and the keyboard
            // stays where the user left it.
            emptyAdvancedMenuItemCache();
            builder().applyMenuSearch();
            updateOptionMode();
            if (builder().isOptionModeActiveInOpenMenu()) addPlaceholderSubmenus(rootMenu());
        },
        0);
}

bool OpenStatusMenu::routeTypingToSearchField(const KeyEvent& event) {
    // Only printable text; Return, Escape and Tab go on to the menu.
    if (!isPrintableText(event.characters)) return false;
    auto field = builder().menuSearchField();
    // A field with the focus takes the key itself.
    if (!field || !field->isInWindow() || field->hasKeyboardFocus()) return false;
    if (hooks_.focusMenuSearchField) hooks_.focusMenuSearchField();
    // If focusing did not give the field the keyboard, the key goes on to the menu.
    if (!field->hasKeyboardFocus()) return false;
    field->insertTypedText(event.characters);
    return true;
}

// --- keys typed into the open menu

std::optional<KeyEvent> OpenStatusMenu::handleMenuKeyDown(const KeyEvent& event) {
    // Return or keypad Enter picks the first result only while the field has the focus; otherwise
    // it goes on to the menu.
    if ((event.keyCode == KeyCode::Return || event.keyCode == KeyCode::KeypadEnter) &&
        pickFirstSearchResult())
        return std::nullopt;
    const auto mods = event.modifierFlags & ModifierFlag::DeviceIndependentMask;
    // Typing without a modifier goes to the search field, also after the arrow keys have moved the
    // focus to a row; every other key goes on to the menu (arrows navigate, Escape closes).
    if (mods == 0) {
        if (routeTypingToSearchField(event)) return std::nullopt;
        return event;
    }
    // Super is for hot keys and menu shortcuts: one that is neither types nothing, though the search
    // field would take its character.
    const auto passOn = [&]() -> std::optional<KeyEvent> {
        // Super with a printable key is swallowed; Super with a non-printable key, such as Escape,
        // goes on.
        if ((mods & ModifierFlag::Command) && isPrintableText(event.characters)) return std::nullopt;
        return event;
    };
    std::string key;
    // The key comes from the key code where it maps to a character, else from the characters
    // without modifiers, which must be one ASCII byte.
    if (auto physical = characterForKeyCode(event.keyCode)) {
        key = *physical;
    } else {
        key = lowercased(event.charactersIgnoringModifiers);
        if (!isAsciiCharacter(key)) return passOn();
    }
    key = lowercased(key);
    // Keys that do not reduce to one character cannot be shortcuts or key equivalents.
    if (key.size() != 1) return passOn();
    // The shortcut hook is asked before the key equivalents, so it wins over a row with the same
    // chord; a handled shortcut ends tracking.
    if (hooks_.performMenuShortcut && hooks_.performMenuShortcut(key, mods)) {
        ports_.presenter.cancelTracking();
        return std::nullopt;
    }
    // The key equivalents shown beside enabled rows work as in a native menu.
    if (pickKeyEquivalent(rootMenu(), key, mods)) return std::nullopt;
    // A capital letter or a shifted sign that is no shortcut is typing too.
    if (mods == ModifierFlag::Shift && routeTypingToSearchField(event)) return std::nullopt;
    return passOn();
}

bool OpenStatusMenu::pickFirstSearchResult() {
    // Only while the field takes the keys: with a row highlighted, Return is the menu's own pick of it.
    auto field = builder().menuSearchField();
    if (!field || !field->hasKeyboardFocus()) return false;
    // The search starts at the row after the search row, so that row and any rows above it are
    // never picked.
    const auto from = builder().indexAfterMenuSearchRow();
    if (!from) return false;
    const MenuItemPtr picked = firstMenuSearchResult(rootMenu(), *from);
    if (!picked) return false;
    // As with a pick by the pointer: the menu closes, then the row's action runs.
    ports_.presenter.cancelTracking();
    picked->sendAction();
    return true;
}

bool OpenStatusMenu::pickKeyEquivalent(Menu& menu, const std::string& key, std::uint64_t mods) {
    const MenuItemPtr picked = itemForKeyEquivalent(menu, key, mods);
    if (!picked) return false;
    // As with a pick by the pointer: the menu closes, then the row's action runs.
    ports_.presenter.cancelTracking();
    // Flags are read now, not from the event: the action sees only those beyond the row's chord,
    // so Ctrl+Alt+S on a row recorded as Ctrl+Alt+S leaves none and asks for no editor.
    const auto beyond = modifiersBeyondKeyEquivalent(ports_.monitors.currentModifierFlags(), *picked);
    ports_.monitors.performWithModifierFlags(beyond, [&picked] { picked->sendAction(); });
    return true;
}

}  // namespace corvane
