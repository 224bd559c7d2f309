// A status menu on simulated ports over a history, folders and a library that each test fills, and a
// compact textual dump of the built menu: one line per row, submenus indented, UUIDs by short names.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "menu/menu_images.h"
#include "menu/status_menu_builder.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_menu_presenter.h"
#include "rows_fixture.h"
#include "texts/catalogue.h"

namespace corvane::testing_rows {

struct StatusMenuFixture : RowsFixture {
    SimMainLoop loop;
    SimEventMonitors monitors;
    SimMenuPresenter presenter;
    SimMenuItemViewFactory views;
    std::vector<RecentClipboardEntry> history;
    SmartFolderClipboard folders;
    std::vector<Snippet> rootSnippets;
    std::vector<SnippetGroup> groups;
    // The library's revision as a store would tell it; none (the rows made anew at every build) unless a
    // test tracks it, moving it on with each change it makes to the library.
    std::optional<std::uint64_t> libraryRevision;
    std::optional<std::string> pasteboardText;
    std::optional<std::string> translatedText;
    bool translating = false;
    // The history file still being read: `history` holds the copies made meanwhile.
    bool historyLoading = false;
    bool timingOn = false;
    int expiredPins = 0;
    std::size_t nextRandom = 0;  // the index every random choice takes
    MenuPtr menu = Menu::make();
    std::unique_ptr<StatusMenuBuilder> builder;
    std::function<void(MenuSearchField&)> onSearchFieldEdited;

    // A library of more groups than `groupsPerSlice` has its section made in slices while the menu is
    // closed.
    explicit StatusMenuFixture(std::size_t groupsPerSlice = 2000) {
        // The switches that add rows the tests do not look at start off; tests switch them on.
        defaults.set("hintsEnabled", false);
        defaults.set("translationEnabled", false);
        defaults.set("menuSearchEnabled", false);
        for (auto kind : kAllSmartFolderKinds) defaults.set(enabledDefaultsKey(kind), false);
        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views, groupsPerSlice},
            StatusMenuBuilder::Sources{
                .recentClipboard = [this]() -> const std::vector<RecentClipboardEntry>& { return history; },
                .smartFolderClipboard = [this]() -> const SmartFolderClipboard& { return folders; },
                .rootSnippets = [this]() -> const std::vector<Snippet>& { return rootSnippets; },
                .groups = [this]() -> const std::vector<SnippetGroup>& { return groups; },
                .libraryRevision = [this] { return libraryRevision; },
                .enabledSmartFolderKinds =
                    [this] {
                        std::vector<SmartFolderKind> kinds;
                        for (auto kind : kAllSmartFolderKinds)
                            if (smartFolderEnabledPreference(kind).read(defaults)) kinds.push_back(kind);
                        return kinds;
                    },
                .isMenuSearchEnabled = [this] { return prefs::menuSearchEnabled.read(defaults); },
                .isTranslationEnabled = [this] { return prefs::translationEnabled.read(defaults); },
                .isMenuTimingLogEnabled = [this] { return timingOn; },
                .currentPasteboardTrimmedString = [this] { return pasteboardText; },
                .translatedClipboardText = [this] { return translatedText; },
                .isTranslatingClipboard = [this] { return translating; },
                .isHistoryLoading = [this] { return historyLoading; },
            },
            baseHooks(),
            StatusMenuBuilder::Hooks{.expireTimedPins = [this] { ++expiredPins; },
                                     .updateStatusItemIcon = {},
                                     .menuSearchFieldEdited =
                                         [this](MenuSearchField& field) {
                                             if (onSearchFieldEdited) onSearchFieldEdited(field);
                                         }},
            [this](std::size_t count) { return nextRandom % count; });
    }

    void enableFolder(SmartFolderKind kind) { defaults.set(enabledDefaultsKey(kind), true); }

    // Names for the UUIDs of the dump: clips by uuidOf(n) are "C<n>", snippets "S<n>", groups by name.
    std::string shortIds(std::string text) const {
        for (int n = 0; n < 60; ++n) {
            text = replacingOccurrences(text, uuidOf(n).uuidString(), "C" + std::to_string(n));
            text = replacingOccurrences(text, uuidOf(1000 + n).uuidString(), "S" + std::to_string(n));
        }
        for (const auto& group : groups) text = replacingOccurrences(text, group.id.uuidString(), group.name);
        return text;
    }

    void dumpInto(const Menu& m, int depth, int maxDepth, std::vector<std::string>& out) const {
        for (const auto& item : m.items()) {
            std::string line(static_cast<std::size_t>(depth) * 2, ' ');
            if (item->isSeparatorItem()) {
                out.push_back(line + "---");
                continue;
            }
            line += item->title();
            std::string attrs;
            auto add = [&](const std::string& a) { attrs += (attrs.empty() ? "" : " ") + a; };
            if (!item->isEnabled()) add("off");
            if (item->action()) add(std::string(menuActionName(*item->action())));
            if (auto id = item->representedString()) add("id=" + shortIds(*id));
            if (auto key = shortcutDisplayString(*item)) add("key=" + *key);
            if (item->tag()) add("tag=" + std::to_string(item->tag()));
            if (!item->image().assetName.empty()) add("img=" + item->image().assetName);
            if (item->view()) add("view");
            if (!attrs.empty()) line += "  {" + attrs + "}";
            out.push_back(line);
            if (item->submenu() && depth < maxDepth) dumpInto(*item->submenu(), depth + 1, maxDepth, out);
        }
    }
    std::vector<std::string> dump(int maxDepth = 9) const {
        std::vector<std::string> out;
        dumpInto(*menu, 0, maxDepth, out);
        return out;
    }
    std::vector<std::string> rebuiltDump(int maxDepth = 9) {
        builder->rebuildMenu();
        return dump(maxDepth);
    }
    // The top-level titles only.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& item : menu->items()) out.push_back(item->isSeparatorItem() ? "---" : item->title());
        return out;
    }
    // The top-level titles from the clip section's header on (below the search row and its results).
    std::vector<std::string> sectionTitles() const {
        auto all = titles();
        auto header = std::find(all.begin(), all.end(), texts::menuClipsHeader());
        return std::vector<std::string>(header, all.end());
    }
    std::size_t clipHeaderIndex() const {
        const auto all = titles();
        return static_cast<std::size_t>(std::find(all.begin(), all.end(), texts::menuClipsHeader()) -
                                        all.begin());
    }
    MenuItemPtr topItem(const std::string& titlePrefix) const {
        for (const auto& item : menu->items())
            if (item->title().starts_with(titlePrefix)) return item;
        return nullptr;
    }
};

inline std::vector<RecentClipboardEntry> textClips(int count, int first = 1) {
    std::vector<RecentClipboardEntry> out;
    for (int n = first; n < first + count; ++n) out.push_back(textClip(n, "clip " + std::to_string(n)));
    return out;
}

}  // namespace corvane::testing_rows
