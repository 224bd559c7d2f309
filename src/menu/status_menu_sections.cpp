// The clip, save, pinned, smart-folder and snippet sections of the status menu. Every paste row is
// built in one of two forms, chosen once per build: plain one-line rows outside option mode, the rows
// with their action submenus while option mode is on.
#include <algorithm>
#include <set>

#include "base/text.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_images.h"
#include "menu/menu_search_filters.h"
#include "menu/menu_tags.h"
#include "menu/status_menu_builder.h"
#include "platform/modifiers.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr int kSectionTitleLimit = 40;
constexpr int kSectionTitleTail = 10;
constexpr int kNumberedClips = 10;

void mixInto(std::uint64_t& key, std::uint64_t value) {
    key = (key ^ value) * 1099511628211ULL;
}

MenuItemPtr disabledRow(const std::string& title) {
    auto item = MenuItem::make(title);
    item->setEnabled(false);
    return item;
}

}  // namespace

struct StatusMenuBuilder::BuildState {
    std::uint64_t modifierFlags = 0;
    bool rich = false;
    std::string query;  // trimmed; empty means no filter
    bool canSaveClipboard = false;
    bool withEdit() const { return (modifierFlags & ModifierFlag::Control) != 0; }
};

void StatusMenuBuilder::appendClipboardSections() {
    BuildState build;
    build.modifierFlags = ports_.monitors.currentModifierFlags();
    build.rich = isOptionModeActiveInOpenMenu_;
    build.query = trimmedMenuQuery(menuSearchQuery_);
    build.canSaveClipboard = clipboardHoldsText();
    appendClipSection(build);
    appendSaveClipboardRow(build);
    appendPinnedSection(build);
    appendSmartFolderSection(build);
    appendSnippetSection(build);
}

MenuItemPtr StatusMenuBuilder::plainPasteRow(const BuildState& build, const std::string& title,
                                             MenuAction action, const std::string& identifier,
                                             const std::string& toolTip) const {
    auto shortened = bidiSafe(truncateMiddle(title, kSectionTitleLimit, kSectionTitleTail));
    auto item =
        actionRow(build.withEdit() ? texts::menuPasteWithEditItemFormat(shortened) : shortened, action);
    item->setRepresentedObject(identifier);
    item->setTag(entryItemTag);
    item->setToolTip(bidiSafe(toolTip));
    return item;
}

MenuItemPtr StatusMenuBuilder::clipRow(const BuildState& build, const RecentClipboardEntry& entry,
                                       std::optional<int> shortcutIndex) const {
    if (build.rich)
        return rows_.makeRecentClipMenuItem(entry, rows_.menuTitle(entry), shortcutIndex, build.modifierFlags,
                                            std::nullopt);
    auto item = plainPasteRow(build, rows_.menuTitle(entry), MenuAction::pasteRecentSnippet,
                              clipIdentifier(entry.id), rows_.clipToolTip(entry));
    item->setImage(rows_.menuImage(entry, std::nullopt));
    if (shortcutIndex && *shortcutIndex < kNumberedClips) {
        item->setKeyEquivalent(*shortcutIndex == 9 ? "0" : std::to_string(*shortcutIndex + 1));
        item->setKeyEquivalentModifierMask(ModifierFlag::Command);
    }
    return item;
}

MenuItemPtr StatusMenuBuilder::rootSnippetRow(const BuildState& build, const Snippet& snippet) const {
    const auto shortcut = rowShortcut(snippet.customShortcut);
    if (build.rich) return rows_.makeRootSnippetMenuItem(snippet, build.modifierFlags, shortcut);
    auto item = plainPasteRow(build, snippet.title, MenuAction::pasteRootSnippet,
                              rootSnippetIdentifier(snippet.id), snippet.text);
    if (shortcut) {
        item->setKeyEquivalent(lowercased(shortcut->key));
        item->setKeyEquivalentModifierMask(shortcut->modifiers & ModifierFlag::DeviceIndependentMask);
    }
    return item;
}

MenuItemPtr StatusMenuBuilder::groupSnippetRow(const BuildState& build, const Uuid& groupID,
                                               const Snippet& snippet) const {
    const auto shortcut = rowShortcut(snippet.customShortcut);
    if (build.rich) return rows_.makeGroupSnippetMenuItem(groupID, snippet, build.modifierFlags, shortcut);
    auto item = plainPasteRow(build, snippet.title, MenuAction::pasteGroupSnippet,
                              groupSnippetIdentifier(groupID, snippet.id), snippet.text);
    if (shortcut) {
        item->setKeyEquivalent(lowercased(shortcut->key));
        item->setKeyEquivalentModifierMask(shortcut->modifiers & ModifierFlag::DeviceIndependentMask);
    }
    return item;
}

MenuItemPtr StatusMenuBuilder::makeHeaderItem() const {
    return disabledRow(trimmedMenuQuery(menuSearchQuery_).empty() ? texts::menuNoRecentItems()
                                                                  : texts::menuNoMatches());
}

void StatusMenuBuilder::appendMenuSearchResults() {
    if (!(sources_.isMenuSearchEnabled && sources_.isMenuSearchEnabled())) return;
    BuildState build;
    build.query = trimmedMenuQuery(menuSearchQuery_);
    if (build.query.empty()) return;
    build.modifierFlags = ports_.monitors.currentModifierFlags();
    build.rich = isOptionModeActiveInOpenMenu_;
    const auto limit = static_cast<std::size_t>(menuSearchResultLimit());
    std::size_t appended = 0;

    // The whole history is searched, also the clips too old for the clip section.
    const auto clips = filteredRecentClipboard(sources_.recentClipboard(), build.query, rows_);
    for (std::size_t i = 0; i < clips.size() && i < limit; ++i, ++appended)
        menu_->addItem(clipRow(build, clips[i], std::nullopt));

    if (limit > clips.size()) {
        const std::size_t rest = limit - clips.size();
        const auto roots = filteredSnippets(rows_.menuOrderedSnippets(sources_.rootSnippets()), build.query);
        for (std::size_t i = 0; i < roots.size() && i < rest; ++i, ++appended) {
            const auto& snippet = roots[i];
            menu_->addItem(build.rich
                               ? rows_.makeRootSnippetMenuItem(snippet, build.modifierFlags, std::nullopt)
                               : plainPasteRow(build, snippet.title, MenuAction::pasteRootSnippet,
                                               rootSnippetIdentifier(snippet.id), snippet.text));
        }
        if (rest > roots.size()) {
            std::size_t left = rest - roots.size();
            for (const auto& group : sources_.groups()) {
                if (left < 1) break;
                const auto list = filteredSnippets(rows_.menuOrderedSnippets(group.snippets), build.query);
                std::size_t taken = 0;
                for (; taken < list.size() && taken < left; ++taken) {
                    const auto& snippet = list[taken];
                    menu_->addItem(build.rich
                                       ? rows_.makeGroupSnippetMenuItem(group.id, snippet,
                                                                        build.modifierFlags, std::nullopt)
                                       : plainPasteRow(build, snippet.title, MenuAction::pasteGroupSnippet,
                                                       groupSnippetIdentifier(group.id, snippet.id),
                                                       snippet.text));
                }
                left -= taken;
                appended += taken;
            }
        }
    }
    if (appended > 0) menu_->addItem(MenuItem::separator());
}

void StatusMenuBuilder::appendClipSection(const BuildState& build) {
    menu_->addItem(disabledRow(texts::menuClipsHeader()));
    const auto& history = sources_.recentClipboard();
    const auto visible = filteredRecentClipboard(rows_.visibleRecentClipboard(history), build.query, rows_);
    // The file's clips are not in place yet: whatever the copies made meanwhile are, the section neither
    // says there are none nor that none match.
    const bool loading = sources_.isHistoryLoading && sources_.isHistoryLoading();
    if (!buildingDetached_) showsHistoryLoading_ = loading;
    if (visible.empty() && !loading) {
        // A query that matches only older clips still reads as no match: the overflow row goes too.
        menu_->addItem(makeHeaderItem());
        return;
    }
    for (std::size_t i = 0; i < visible.size(); ++i)
        menu_->addItem(clipRow(build, visible[i], static_cast<int>(i)));
    if (loading) {
        // Where the file's clips will stand: below the copies made meanwhile.
        auto row = disabledRow(texts::menuHistoryLoading());
        row->setTag(historyLoadingItemTag);
        menu_->addItem(row);
    }

    const auto overflow = filteredRecentClipboard(rows_.overflowRecentClipboard(history), build.query, rows_);
    if (overflow.empty()) return;
    const auto title = texts::menuMoreClipboardItemsFormat(static_cast<std::int64_t>(overflow.size()));
    auto more = MenuItem::make(title);
    more->setImage(menuSymbol("ellipsis.circle"));
    auto submenu = Menu::make(title);
    for (const auto& entry : overflow) submenu->addItem(clipRow(build, entry, std::nullopt));
    more->setSubmenu(submenu);
    menu_->addItem(more);
}

void StatusMenuBuilder::appendSaveClipboardRow(const BuildState& build) {
    auto item = actionRow(texts::menuAddClipboard(), MenuAction::addFromClipboard);
    item->setKeyEquivalentModifierMask(0);
    item->setImage(menuSymbol("plus.circle"));
    item->setEnabled(build.canSaveClipboard);
    menu_->addItem(item);
}

void StatusMenuBuilder::appendPinnedSection(const BuildState& build) {
    const auto pinned =
        filteredRecentClipboard(rows_.pinnedRecentClipboard(sources_.recentClipboard()), build.query, rows_);
    if (pinned.empty()) return;
    menu_->addItem(MenuItem::separator());
    menu_->addItem(disabledRow(texts::menuPinnedClipsHeader()));
    for (const auto& entry : pinned) menu_->addItem(clipRow(build, entry, std::nullopt));
}

void StatusMenuBuilder::appendSmartFolderSection(const BuildState& build) {
    const auto& folders = sources_.smartFolderClipboard();
    std::vector<SmartFolderKind> kinds;
    for (auto kind : sources_.enabledSmartFolderKinds()) {
        if (!folderRows_.visibleSmartFolderClipboard(folders, kind).empty() ||
            !snippetCandidates(kind).empty())
            kinds.push_back(kind);
    }
    if (kinds.empty()) return;
    menu_->addItem(MenuItem::separator());
    menu_->addItem(disabledRow(texts::menuSmartFoldersHeader()));

    const bool mostUsedOn = build.query.empty() && folderRows_.isSmartFolderMostUsedEnabled();
    const auto threshold = folderRows_.mostUsedThreshold();
    for (auto kind : kinds) {
        const auto clips = filteredRecentClipboard(folderRows_.visibleSmartFolderClipboard(folders, kind),
                                                   build.query, rows_);
        const auto candidates = filteredSmartFolderCandidates(snippetCandidates(kind), build.query);
        const auto title = sectionCounterTitle(localizedTitle(kind), clips.size() + candidates.size());
        auto row = MenuItem::make(title);
        row->setImage(menuSymbol(std::string(systemImage(kind))));
        auto submenu = Menu::make(title);

        std::set<Uuid> listedAbove;
        if (mostUsedOn) {
            auto mostUsed = folderRows_.mostUsedMenuItems(folders, kind, build.modifierFlags, build.rich);
            if (!mostUsed.empty()) {
                submenu->addItem(disabledRow(texts::menuMostUsed()));
                for (auto& item : mostUsed) submenu->addItem(item);
                submenu->addItem(MenuItem::separator());
            }
            listedAbove = folderRows_.mostUsedRecentEntryIDs(folders, kind);
        }
        for (const auto& entry : clips) {
            if (mostUsedOn && entry.usageCount >= threshold && listedAbove.count(entry.id)) continue;
            submenu->addItem(
                folderRows_.makeSmartFolderMenuItem({SmartFolderMenuSource::recent(entry), entry.usageCount},
                                                    kind, build.modifierFlags, build.rich));
        }
        if (clips.empty() && candidates.empty()) submenu->addItem(disabledRow(texts::menuNoMatches()));
        for (const auto& candidate : candidates)
            submenu->addItem(
                folderRows_.makeSmartFolderMenuItem(candidate, kind, build.modifierFlags, build.rich));
        row->setSubmenu(submenu);
        menu_->addItem(row);
    }
}

const std::vector<SmartFolderMenuCandidate>& StatusMenuBuilder::snippetCandidates(SmartFolderKind kind) {
    auto& kept = keptCandidates_[kind];
    std::optional<std::uint64_t> key = libraryRevision();
    if (key) mixInto(*key, prefs::smartSortingEnabled.read(ports_.defaults) ? 1 : 0);
    if (!key || kept.key != key) {
        kept.candidates =
            folderRows_.smartFolderSnippetCandidates(kind, sources_.rootSnippets(), sources_.groups());
        kept.key = key;
    }
    return kept.candidates;
}

bool StatusMenuBuilder::clipboardHoldsText() const {
    if (sources_.clipboardHoldsText) return sources_.clipboardHoldsText();
    return sources_.currentPasteboardTrimmedString && sources_.currentPasteboardTrimmedString().has_value();
}

std::optional<std::uint64_t> StatusMenuBuilder::libraryRevision() const {
    return sources_.libraryRevision ? sources_.libraryRevision() : std::nullopt;
}

std::optional<std::uint64_t> StatusMenuBuilder::snippetSectionKey(const BuildState& build) const {
    auto key = libraryRevision();
    if (!key) return std::nullopt;
    const auto order = rows_.snippetMenuOrder();
    // Of the keys held, only Ctrl changes what the rows show (the edit-before-paste titles): the hot
    // key's own Super and Shift, still down as the menu or the panel opens, must not make the rows of a
    // library of tens of thousands of groups again, nor the next build after them once they are up.
    mixInto(*key, build.withEdit() ? 1 : 0);
    // Whether the clipboard holds text is not part of it: each group's rows read it when they are made
    // (see setGroupRowsFiller), so that copies of text and of pictures in turn keep the rows.
    mixInto(*key, (build.rich ? 1 : 0) | (order.smartSorting ? 4 : 0) | (order.codeFolderOn ? 8 : 0) |
                      (order.terminalFolderOn ? 16 : 0) | (isSectionCountersEnabled() ? 32 : 0));
    mixInto(*key, std::hash<std::string>()(build.query));
    return key;
}

bool StatusMenuBuilder::appendKeptSnippetSection(const BuildState& build) {
    auto& kept = keptSnippetSections_[buildingDetached_ ? 1 : 0];
    const auto key = snippetSectionKey(build);
    if (!key || kept.key != key || kept.items.empty()) return false;
    if (const auto owner = kept.items.front()->menu()) {
        const auto& rows = owner->items();
        // Only this builder puts the rows in a menu, in one block: its ends, and the menu's count of rows
        // where it is the last detached one, tell whether they still stand there.
        const bool standing = kept.firstIndex + kept.items.size() <= rows.size() &&
                              rows[kept.firstIndex] == kept.items.front() &&
                              rows[kept.firstIndex + kept.items.size() - 1] == kept.items.back();
        const bool inLastDetached =
            buildingDetached_ && owner == lastDetachedMenu_.lock() && rows.size() == lastDetachedRows_;
        if (standing && inLastDetached) {
            // The detached menu before this one keeps them, and becomes this build's menu: the rows around
            // them are replaced once the build is done (see buildDetachedMenu), none of them is moved.
            renewMadeGroupRows(kept, build);
            keptInPlaceAt_ = menu_->numberOfItems();
            return true;
        }
        // Still in an older menu: taken out of it in one go, only where they stand as they were put there.
        if (!standing || !std::equal(kept.items.begin(), kept.items.end(),
                                     rows.begin() + static_cast<std::ptrdiff_t>(kept.firstIndex)))
            return false;
        owner->removeItems(kept.firstIndex, kept.items.size());
    } else if (std::any_of(kept.items.begin(), kept.items.end(),
                           [](const auto& item) { return item->menu(); })) {
        return false;
    }
    renewMadeGroupRows(kept, build);
    kept.firstIndex = menu_->numberOfItems();
    for (const auto& item : kept.items) menu_->addItem(item);
    keptRowsOfBuild_.emplace(kept.firstIndex, kept.items.size());
    return true;
}

void StatusMenuBuilder::renewMadeGroupRows(KeptSnippetSection& kept, const BuildState& build) {
    // A group's rows made since were made for the state of that moment (the keys then held in an open
    // menu, whether the clipboard held text): they are made again when next looked at. Only the groups
    // whose rows were made are visited, not every group of the library.
    if (!kept.madeRows || kept.madeRows->empty()) return;
    const auto made = std::exchange(*kept.madeRows, {});
    const auto& groups = sources_.groups();
    const auto order = rows_.snippetMenuOrder();
    for (const std::size_t position : made) {
        if (position >= kept.groupRows.size()) continue;
        const auto& [index, row] = kept.groupRows[position];
        auto& submenu = *row->submenu();
        if (submenu.hasPendingItems() || index >= groups.size()) continue;
        submenu.removeAllItems();
        setGroupRowsFiller(
            submenu, build, groups[index],
            filteredSnippets(rows_.menuOrderedSnippets(groups[index].snippets, order), build.query),
            kept.madeRows, position);
    }
}

std::optional<StatusMenuBuilder::KeptGroupRows> StatusMenuBuilder::keptGroupRows(const Menu& menu) const {
    const auto& kept = keptSnippetSections_[1];
    if (kept.groupRows.empty() || !kept.identity) return std::nullopt;
    const auto owner = kept.items.front()->menu();
    if (owner.get() != &menu) return std::nullopt;
    // The group rows end the section.
    const std::size_t count = kept.groupRows.size();
    const std::size_t first = kept.firstIndex + kept.items.size() - count;
    const auto& rows = menu.items();
    if (kept.firstIndex + kept.items.size() > rows.size() || rows[first] != kept.groupRows.front().second ||
        rows[first + count - 1] != kept.groupRows.back().second)
        return std::nullopt;
    return KeptGroupRows{kept.identity, first, count};
}

struct StatusMenuBuilder::PendingSnippetSection {
    BuildState build;
    std::optional<std::uint64_t> key;
    KeptSnippetSection section;
    // The header and the root snippets are made.
    bool started = false;
    std::size_t nextGroup = 0;
    WorkItemPtr step;
};

namespace {

// The pause between two slices of a snippet section: the main loop handles what came meanwhile (a
// copy, a key press) before the next one.
constexpr double kSnippetSliceDelay = 0.001;

}  // namespace

void StatusMenuBuilder::appendSnippetSection(const BuildState& build) {
    if (appendKeptSnippetSection(build)) return;
    const auto key = snippetSectionKey(build);
    auto& kept = keptSnippetSections_[buildingDetached_ ? 1 : 0];
    std::shared_ptr<PendingSnippetSection> pending;
    if (!buildingDetached_) {
        // A section under way for another library, other switches or other keys is of no use now.
        if (pendingSnippetSection_ && pendingSnippetSection_->key != key) {
            if (pendingSnippetSection_->step) pendingSnippetSection_->step->cancel();
            pendingSnippetSection_.reset();
        }
        // A library of many groups makes the closed menu's section a slice at a time, so that no step of
        // the main loop makes every group row. Until it is made the menu keeps the rows it had: they are
        // never shown, as an opening makes what is left at once.
        if (key && !rootMenuIsOpen_ && !snippetsAtOnce_ &&
            sources_.groups().size() > ports_.snippetGroupsPerSlice) {
            if (!pendingSnippetSection_) startSnippetSlices(build, *key);
            if (!kept.items.empty() && std::none_of(kept.items.begin(), kept.items.end(),
                                                    [](const auto& item) { return item->menu(); })) {
                kept.firstIndex = menu_->numberOfItems();
                for (const auto& item : kept.items) menu_->addItem(item);
                keptRowsOfBuild_.emplace(kept.firstIndex, kept.items.size());
            }
            return;
        }
        // Shown (or small): what the slices made so far is finished now.
        pending = std::exchange(pendingSnippetSection_, nullptr);
        if (pending && pending->step) pending->step->cancel();
    }
    if (!pending) {
        pending = std::make_shared<PendingSnippetSection>();
        pending->build = build;
        pending->key = key;
    }
    continueSnippetSection(*pending, sources_.groups().size());
    kept = std::move(pending->section);
    kept.firstIndex = menu_->numberOfItems();
    for (const auto& item : kept.items) menu_->addItem(item);
    // Configured as they were made.
    keptRowsOfBuild_.emplace(kept.firstIndex, kept.items.size());
    kept.key = key;
    if (!kept.key) kept = {};
}

bool StatusMenuBuilder::continueSnippetSection(PendingSnippetSection& pending, std::size_t groupLimit,
                                               bool measureTitles) {
    const auto& build = pending.build;
    auto& rows = pending.section.items;
    const auto add = [&](MenuItemPtr item) {
        configureRow(*item);
        rows.push_back(std::move(item));
    };
    const auto& groups = sources_.groups();
    if (!pending.started) {
        pending.started = true;
        rows.reserve(groups.size() + 8);
        add(MenuItem::separator());
        add(disabledRow(texts::menuSnippetsHeader()));
        const auto& rootSnippets = sources_.rootSnippets();
        if (rootSnippets.empty()) {
            add(disabledRow(texts::menuNoSavedItems()));
        } else {
            const auto list = filteredSnippets(rows_.menuOrderedSnippets(rootSnippets), build.query);
            if (list.empty()) add(disabledRow(texts::menuNoMatches()));
            for (const auto& snippet : list) add(rootSnippetRow(build, snippet));
        }
        if (groups.empty()) add(disabledRow(texts::menuNoGroups()));
        pending.section.groupRows.reserve(groups.size());
        pending.section.identity = std::make_shared<const char>(0);
        pending.section.madeRows = std::make_shared<std::vector<std::size_t>>();
    }
    const auto order = rows_.snippetMenuOrder();
    const bool counters = isSectionCountersEnabled();
    const std::size_t end = pending.nextGroup + std::min(groupLimit, groups.size() - pending.nextGroup);
    for (std::size_t index = pending.nextGroup; index < end; ++index) {
        const auto& group = groups[index];
        auto list = filteredSnippets(rows_.menuOrderedSnippets(group.snippets, order), build.query);
        // Names are shortened like every other title, so one long name cannot make the menu wider than
        // the screen.
        const auto title =
            sectionCounterTitle(bidiSafe(truncateMiddle(withoutControlCharacters(group.name),
                                                        kSectionTitleLimit, kSectionTitleTail)),
                                list.size(), counters);
        auto row = MenuItem::make(title);
        auto submenu = Menu::make(title);
        setGroupRowsFiller(*submenu, build, group, std::move(list), pending.section.madeRows,
                           pending.section.groupRows.size());
        row->setSubmenu(std::move(submenu));
        // Measured in the slice, not by the search row's layout when the section is taken in whole.
        if (measureTitles) ports_.presenter.menuTitleWidth(title);
        pending.section.groupRows.emplace_back(index, row);
        add(std::move(row));
        ++groupRowsMade_;
    }
    pending.nextGroup = end;
    return end == groups.size();
}

void StatusMenuBuilder::startSnippetSlices(const BuildState& build, std::uint64_t key) {
    pendingSnippetSection_ = std::make_shared<PendingSnippetSection>();
    pendingSnippetSection_->build = build;
    pendingSnippetSection_->key = key;
    scheduleSnippetSlice();
}

void StatusMenuBuilder::scheduleSnippetSlice() {
    pendingSnippetSection_->step =
        ports_.loop.postAfter(kSnippetSliceDelay, [this, alive = liveness_.weak()] {
            if (!alive.expired()) runSnippetSlice();
        });
}

void StatusMenuBuilder::runSnippetSlice() {
    const auto pending = pendingSnippetSection_;
    if (!pending) return;
    pending->step.reset();
    // The library or what its rows show changed since the slicing started: the next rebuild starts it
    // again (a change of the library brings one; this one covers a switch changed without a rebuild).
    if (snippetSectionKey(pending->build) != pending->key) {
        pendingSnippetSection_.reset();
        rebuildMenu();
        return;
    }
    if (!continueSnippetSection(*pending, std::max<std::size_t>(ports_.snippetGroupsPerSlice, 1), true)) {
        scheduleSnippetSlice();
        return;
    }
    // Made whole: the menu takes it in one go, as rows kept for it.
    pendingSnippetSection_.reset();
    auto& kept = keptSnippetSections_[0];
    kept = std::move(pending->section);
    kept.key = pending->key;
    rebuildMenu();
}

std::size_t StatusMenuBuilder::pendingSnippetGroupRows() const {
    return pendingSnippetSection_ ? pendingSnippetSection_->section.groupRows.size() : 0;
}

void StatusMenuBuilder::finishSnippetSection() {
    const auto pending = pendingSnippetSection_;
    if (!pending) return;
    if (pending->step) pending->step->cancel();
    pending->step.reset();
    if (snippetSectionKey(pending->build) == pending->key) {
        continueSnippetSection(*pending, sources_.groups().size());
        auto& kept = keptSnippetSections_[0];
        kept = std::move(pending->section);
        kept.key = pending->key;
    }
    pendingSnippetSection_.reset();
    // Whatever this rebuild finds changed is made at once too: the menu is wanted whole now.
    snippetsAtOnce_ = true;
    rebuildMenu();
    snippetsAtOnce_ = false;
}

void StatusMenuBuilder::setGroupRowsFiller(Menu& submenu, const BuildState& build, const SnippetGroup& group,
                                           std::vector<Snippet> list,
                                           std::shared_ptr<std::vector<std::size_t>> madeRows,
                                           std::size_t position) {
    // A library may hold thousands of groups: each group's rows are made when its submenu is first
    // looked at (opened, mirrored, searched), from the snippets listed now. Whether its save row can
    // save is read then too: the clipboard gains and loses text with copies that change nothing else
    // the rows show, and the rows of every group are kept across them.
    const auto key = groupRowsKey(build, group, list);
    submenu.setItemsFiller(
        [this, alive = liveness_.weak(), build, detached = buildingDetached_, groupID = group.id,
         isPackGroup = group.isPackGroup(), isEmpty = group.snippets.empty(), list = std::move(list),
         madeRows = std::move(madeRows), position](Menu& menu) {
            if (alive.expired()) return;
            if (madeRows) madeRows->push_back(position);
            auto now = detached ? build : openMenuBuildState(build);
            now.canSaveClipboard = clipboardHoldsText();
            fillGroupSubmenu(menu, now, groupID, isPackGroup, isEmpty, list);
        },
        key);
}

std::uint64_t StatusMenuBuilder::groupRowsKey(const BuildState& build, const SnippetGroup& group,
                                              const std::vector<Snippet>& list) {
    // Everything the rows of a group's submenu show or send.
    std::uint64_t key = 14695981039346656037ULL;
    const std::hash<std::string> text;
    mixInto(key, std::hash<Uuid>()(group.id));
    // All but whether the save row can save, which is read as the rows are made.
    mixInto(key, (group.isPackGroup() ? 1 : 0) | (group.snippets.empty() ? 2 : 0) | (build.rich ? 8 : 0) |
                     (build.withEdit() ? 16 : 0));
    for (const auto& snippet : list) {
        mixInto(key, std::hash<Uuid>()(snippet.id));
        mixInto(key, text(snippet.title));
        mixInto(key, text(snippet.text));
        if (snippet.customShortcut) {
            mixInto(key, text(snippet.customShortcut->key));
            mixInto(key, snippet.customShortcut->modifiersRawValue);
        }
    }
    mixInto(key, list.size());
    return key;
}

StatusMenuBuilder::BuildState StatusMenuBuilder::openMenuBuildState(const BuildState& built) const {
    // Rows made while the status menu is open follow the keys held now, as the rows made when it opened
    // were brought to follow them.
    if (!rootMenuIsOpen_) return built;
    BuildState now = built;
    now.modifierFlags = ports_.monitors.currentModifierFlags();
    now.rich = isOptionModeActiveInOpenMenu_;
    return now;
}

void StatusMenuBuilder::fillGroupSubmenu(Menu& submenu, const BuildState& build, const Uuid& groupID,
                                         bool isPackGroup, bool isEmpty, const std::vector<Snippet>& list) {
    if (isEmpty) {
        submenu.addItem(disabledRow(texts::menuEmpty()));
    } else {
        if (list.empty()) submenu.addItem(disabledRow(texts::menuNoMatches()));
        for (const auto& snippet : list) submenu.addItem(groupSnippetRow(build, groupID, snippet));
    }
    if (!isPackGroup) {
        submenu.addItem(MenuItem::separator());
        auto add = actionRow(texts::menuAddClipboardToGroup(), MenuAction::addFromClipboardToGroup);
        add->setKeyEquivalentModifierMask(0);
        add->setRepresentedObject(groupID.uuidString());
        add->setImage(menuSymbol("plus.circle"));
        add->setEnabled(build.canSaveClipboard);
        submenu.addItem(add);
    }
    configureSubmenus(submenu);
}

}  // namespace corvane
