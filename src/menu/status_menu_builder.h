// The status menu: emptied and built again from the current state at every rebuild, the one way it is
// brought up to date. It owns the row builders, the hint choice and the timing lines, and reads the
// history, the snippet library, the switches and the translation state through its sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/liveness.h"
#include "base/shared_text.h"
#include "menu/clip_menu_rows.h"
#include "menu/menu_hints.h"
#include "menu/menu_search_field.h"
#include "menu/menu_timing.h"
#include "menu/smart_folder_rows.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/menu_item_views.h"
#include "snippets/snippet_group.h"

namespace corvane {

// Which menu a rebuild builds: the status item's, or the one the open-menu hot key shows at the
// pointer (the same rows without the quit row).
enum class MenuVariant { main, pasteHotKey };

class StatusMenuBuilder {
  public:
    struct Ports {
        MainLoop& loop;
        UserDefaults& defaults;
        EventMonitors& monitors;
        const MenuPresenter& presenter;
        // Custom rows (the spinner of a running translation); rows go without a view when absent.
        MenuItemViewFactory* views = nullptr;
        // The most group rows one step of the main loop makes while a new snippet section is made for
        // the closed menu; a library of no more groups has its section made in the build itself.
        std::size_t snippetGroupsPerSlice = 2000;
    };
    struct Sources {
        std::function<const std::vector<RecentClipboardEntry>&()> recentClipboard;
        std::function<const SmartFolderClipboard&()> smartFolderClipboard;
        std::function<const std::vector<Snippet>&()> rootSnippets;
        std::function<const std::vector<SnippetGroup>&()> groups;
        // Moves on at every change of the root snippets or the groups. Without it (or none) the snippet
        // rows are made anew at every build.
        std::function<std::optional<std::uint64_t>()> libraryRevision = nullptr;
        std::function<std::vector<SmartFolderKind>()> enabledSmartFolderKinds;
        std::function<bool()> isMenuSearchEnabled;
        std::function<bool()> isTranslationEnabled;
        std::function<bool()> isMenuTimingLogEnabled;
        // The clipboard's text trimmed, none when it holds no text that is not blank.
        std::function<std::optional<SharedText>()> currentPasteboardTrimmedString;
        // Whether the clipboard holds text that is not blank, for the rows that save it; where it is set,
        // it is asked instead of the text above (the rows need no byte of the text).
        std::function<bool()> clipboardHoldsText = nullptr;
        std::function<std::optional<SharedText>()> translatedClipboardText;
        std::function<bool()> isTranslatingClipboard;
        // Whether the history file is still being read: the recent clips are then the copies made
        // meanwhile, and the clip section says that the rest is loading rather than that there are none.
        std::function<bool()> isHistoryLoading = nullptr;
    };
    struct Hooks {
        std::function<void()> expireTimedPins;
        std::function<void()> updateStatusItemIcon;
        // The search row's field was edited (every keystroke); the field is the current one or an
        // older one still on screen.
        std::function<void(MenuSearchField&)> menuSearchFieldEdited;
        // A build of rows starts (a rebuild, a detached build, new search results): what the rows read of
        // the desktop (the running applications) is read again.
        std::function<void()> willBuildRows = nullptr;
    };

    StatusMenuBuilder(MenuPtr menu, const SmartPluginRegistry& registry, Ports ports, Sources sources,
                      ClipMenuRows::Hooks rowHooks, Hooks hooks, MenuHints::RandomIndex random = {});

    // The object that receives the rows' actions and hears of every submenu's opening (held weakly).
    void setResponders(std::weak_ptr<MenuActionTarget> target, std::weak_ptr<MenuDelegate> delegate);

    // Expires timed pins, refreshes the status icon, empties the menu and builds every row again.
    void rebuildMenu();
    // The status menu's rows built into a fresh menu for a variant, an option mode and a search, as
    // the live menu would show them; the live menu, its variant, option mode, search and search field
    // are left as they are. Timed pins are expired first; the hint row shows the open-menu hint.
    MenuPtr buildDetachedMenu(MenuVariant variant, bool optionMode, const std::string& searchQuery);
    // A copy of the option-mode row of the clip or snippet that a plain paste row of `menu` names, with
    // its action submenu; none when the row names no clip or snippet that still exists. The status menu
    // and the custom panel both come here: each row is built once (with the titles the modifier keys
    // held at that moment give) and kept until the cache is emptied.
    MenuItemPtr hydrateActionSubmenu(const MenuItem& item, const Menu& menu);
    // Emptied when the status menu opens, is rebuilt and closes, when the panel's rows are built afresh
    // and when an image's recognised text arrives.
    void emptyAdvancedMenuItemCache() { lazyAdvancedMenuItemCache_.clear(); }
    std::size_t advancedMenuItemCacheSize() const { return lazyAdvancedMenuItemCache_.size(); }
    int hydrationBuildCount() const { return hydrationBuildCount_; }
    // A clip of the history, else of a smart folder; none when it is gone.
    const RecentClipboardEntry* recentEntry(const Uuid& id) const;
    // The translation section and the variant's blocks.
    void appendMenuBody();
    // Clips, the save row, pinned clips, smart folders and snippets.
    void appendClipboardSections();
    void appendTranslationSection();
    // Replaces the menu's rows by the one row of the translation state.
    void populateTranslationMenu(Menu& menu);
    // Refills the status menu's translation submenu in place, also while it is open; the rest of the
    // menu stays as it is. Nothing without that submenu.
    void refreshTranslationMenu();
    void appendFooterItems(bool includeQuit);
    // Makes the responder the delegate of `menu` and every submenu below it, and gives rows without an
    // image the blank one so that titles line up.
    void configureSubmenus(Menu& menu);
    // The same for one row and its submenu.
    void configureRow(MenuItem& item);
    // The rows that show `standIn` (an image whose pixels are made when shown) show `image` instead: an
    // open menu follows at once.
    void replaceRowImage(const ImageRef& standIn, const ImageRef& image);
    // Sizes the search row to the menu; nothing without a field in a container.
    void layoutMenuSearchField();

    // --- search
    // Appends the search row (a field showing the query) and makes its field the current one.
    void appendMenuSearchRow();
    // Appends the best matches of the query, at most the result limit: clips from the whole history,
    // then root snippets, then group snippets, followed by a separator when there is one at least.
    // Nothing with search off or a blank query.
    void appendMenuSearchResults();
    // The disabled empty-state row of the clip section.
    MenuItemPtr makeHeaderItem() const;
    // Replaces every row below the search row and its separator for the current query; the search row
    // and the rows above it stay (so the field keeps its text and focus). Falls back to a rebuild when
    // search is off or the menu has no search row.
    void applyMenuSearch();
    // The index of the first row after the search row and its separator; none without a search row.
    std::optional<std::size_t> indexAfterMenuSearchRow() const;
    // Gives the field keyboard focus with the caret after the last character; nothing while the field
    // is not shown.
    void focusMenuSearchField();
    // "menuSearchResultLimit": 0 or absent reads as 5, any other value is kept within 1 to 20.
    int menuSearchResultLimit() const;
    // True while the snippet section of a changed library is being made a slice at a time for the
    // closed menu, which meanwhile keeps the section it had.
    bool isSnippetSectionPending() const { return pendingSnippetSection_ != nullptr; }
    // The group rows of that section made so far.
    std::size_t pendingSnippetGroupRows() const;
    // Makes what is left of that section now and rebuilds the menu with it; nothing when none is pending.
    void finishSnippetSection();
    // The group rows of the snippet section as a detached build last put them in `menu`: `identity` stays
    // the same object while the same rows are taken by the next detached builds, and is a new one once
    // the library, the switches or the build state that shape them change. None when `menu` does not hold
    // them as they were put there.
    struct KeptGroupRows {
        std::shared_ptr<const void> identity;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::optional<KeptGroupRows> keptGroupRows(const Menu& menu) const;
    // How many group rows of the snippet section the builds have made so far, live and detached: a build
    // that takes the rows kept from the last one makes none.
    std::size_t groupRowsMade() const { return groupRowsMade_; }
    // Estimated width of the status menu in points, from its top-level titles.
    double widestMenuItemWidth() const;

    bool isSectionCountersEnabled() const;
    bool isSmartFolderMostUsedEnabled() const { return folderRows_.isSmartFolderMostUsedEnabled(); }
    // "Title (count)" while section counters are on, else the title.
    std::string sectionCounterTitle(const std::string& title, std::size_t count) const;
    // The same with the setting read once by the caller, for a section of many rows.
    static std::string sectionCounterTitle(std::string title, std::size_t count, bool countersShown);

    const MenuPtr& menu() const { return menu_; }
    const ClipMenuRows& rows() const { return rows_; }
    const SmartFolderRows& folderRows() const { return folderRows_; }
    MenuHints& hints() { return hints_; }
    MenuTiming& timing() { return timing_; }

    // Whether the status menu's rows were last built while the history was loading: they say so, and an
    // open menu takes the history's changes in until it shows the whole history.
    bool showsHistoryLoading() const { return showsHistoryLoading_; }

    bool rootMenuIsOpen() const { return rootMenuIsOpen_; }
    void setRootMenuIsOpen(bool open) { rootMenuIsOpen_ = open; }
    MenuVariant currentMenuVariant() const { return currentMenuVariant_; }
    void setCurrentMenuVariant(MenuVariant variant) { currentMenuVariant_ = variant; }
    bool isOptionModeActiveInOpenMenu() const { return isOptionModeActiveInOpenMenu_; }
    void setOptionModeActiveInOpenMenu(bool active) { isOptionModeActiveInOpenMenu_ = active; }
    const std::string& menuSearchQuery() const { return menuSearchQuery_; }
    void setMenuSearchQuery(std::string query) { menuSearchQuery_ = std::move(query); }
    std::shared_ptr<MenuSearchField> menuSearchField() const { return menuSearchField_.lock(); }
    void setMenuSearchField(std::weak_ptr<MenuSearchField> field) { menuSearchField_ = std::move(field); }
    std::optional<SharedText> translatedClipboardText() const;
    bool isTranslatingClipboard() const;

  private:
    struct BuildState;
    // A row's title width in the menu's font, with room for its key equivalent; 0 for a separator.
    double rowWidth(const MenuItem& item) const;
    // What every build of rows does first: timed pins expire, the hook hears of it, and the rows forget
    // what they kept of clips that left the history.
    void beginRowsBuild();
    void appendClipSection(const BuildState& build);
    void appendSaveClipboardRow(const BuildState& build);
    void appendPinnedSection(const BuildState& build);
    void appendSmartFolderSection(const BuildState& build);
    void appendSnippetSection(const BuildState& build);
    MenuItemPtr clipRow(const BuildState& build, const RecentClipboardEntry& entry,
                        std::optional<int> shortcutIndex) const;
    MenuItemPtr rootSnippetRow(const BuildState& build, const Snippet& snippet) const;
    MenuItemPtr groupSnippetRow(const BuildState& build, const Uuid& groupID, const Snippet& snippet) const;
    MenuItemPtr plainPasteRow(const BuildState& build, const std::string& title, MenuAction action,
                              const std::string& identifier, const std::string& toolTip) const;
    MenuItemPtr actionRow(const std::string& title, MenuAction action) const;
    // The build state for rows made later: a detached build's as it was, the live menu's with the keys
    // held and the option mode of the open menu.
    BuildState openMenuBuildState(const BuildState& built) const;
    // What a group's submenu rows will show, as a key for comparing builds: all but whether the save row
    // is enabled, which follows the clipboard as the rows are made.
    static std::uint64_t groupRowsKey(const BuildState& build, const SnippetGroup& group,
                                      const std::vector<Snippet>& list);
    // The rows of a group's submenu, for its snippets as listed when the group's row was made.
    void fillGroupSubmenu(Menu& submenu, const BuildState& build, const Uuid& groupID, bool isPackGroup,
                          bool isEmpty, const std::vector<Snippet>& list);
    MenuItemPtr buildActionItem(const MenuItem& item, std::uint64_t flags) const;
    // Gives a group's submenu the filler that makes its rows when first looked at.
    // `position` is the row's place in the section's group rows, noted in `madeRows` once the rows are made.
    void setGroupRowsFiller(Menu& submenu, const BuildState& build, const SnippetGroup& group,
                            std::vector<Snippet> list, std::shared_ptr<std::vector<std::size_t>> madeRows,
                            std::size_t position);
    struct KeptSnippetSection;
    // The rows of the kept section's groups made since it was last taken are made again when next looked at.
    void renewMadeGroupRows(KeptSnippetSection& kept, const BuildState& build);
    std::optional<std::uint64_t> libraryRevision() const;
    // Whether the clipboard holds text that is not blank: what the save rows can save.
    bool clipboardHoldsText() const;
    // What the rows of the snippet section show besides the library; none without a library revision.
    std::optional<std::uint64_t> snippetSectionKey(const BuildState& build) const;
    // The rows of the snippet section as they were last made for the menu being built, when nothing
    // they show has changed since: appended to it, and false when there are none to take.
    bool appendKeptSnippetSection(const BuildState& build);
    struct PendingSnippetSection;
    // Appends the rows of the snippet section to `pending`: the header and the root snippets first, then
    // at most `groupLimit` groups. True once every group has its row. With `measureTitles` the presenter
    // measures each group's title as it is made (it keeps the widths), so that the build that takes the
    // section in whole does not measure them all at once.
    bool continueSnippetSection(PendingSnippetSection& pending, std::size_t groupLimit,
                                bool measureTitles = false);
    // Starts making the section for `build` in slices, one a step of the main loop.
    void startSnippetSlices(const BuildState& build, std::uint64_t key);
    void scheduleSnippetSlice();
    void runSnippetSlice();
    // The snippets an enabled code or terminal-commands folder lists, kept while the library and the
    // sorting stay.
    const std::vector<SmartFolderMenuCandidate>& snippetCandidates(SmartFolderKind kind);

    MenuPtr menu_;
    Ports ports_;
    Sources sources_;
    Hooks hooks_;
    ClipMenuRows rows_;
    SmartFolderRows folderRows_;
    MenuHints hints_;
    MenuTiming timing_;
    std::weak_ptr<MenuActionTarget> target_;
    std::weak_ptr<MenuDelegate> delegate_;
    bool rootMenuIsOpen_ = false;
    bool showsHistoryLoading_ = false;
    MenuVariant currentMenuVariant_ = MenuVariant::main;
    bool isOptionModeActiveInOpenMenu_ = false;
    std::string menuSearchQuery_;
    std::weak_ptr<MenuSearchField> menuSearchField_;
    std::unordered_map<std::string, MenuItemPtr> lazyAdvancedMenuItemCache_;
    int hydrationBuildCount_ = 0;
    // Set while buildDetachedMenu builds rows.
    bool buildingDetached_ = false;
    // The snippet section's rows of the last build of the live menu ([0]) and of a detached menu ([1]),
    // with what they were made for: a library of tens of thousands of groups is not made again for each
    // copy and each opening while the library, the switches and the build state stay.
    struct KeptSnippetSection {
        std::optional<std::uint64_t> key;
        std::vector<MenuItemPtr> items;
        // The row of each group, with the group's index in the library.
        std::vector<std::pair<std::size_t, MenuItemPtr>> groupRows;
        // Where the rows stand in the menu they were last put in.
        std::size_t firstIndex = 0;
        // Made with the rows and kept with them: the same object for as long as the same rows are taken.
        std::shared_ptr<const void> identity;
        // Where in `groupRows` a group's submenu rows were made since the section was last taken.
        std::shared_ptr<std::vector<std::size_t>> madeRows;
    };
    KeptSnippetSection keptSnippetSections_[2];
    // The live menu's next snippet section while it is made a slice at a time.
    std::shared_ptr<PendingSnippetSection> pendingSnippetSection_;
    // The last detached menu and how many rows it had: the next detached build over the same snippet
    // section changes its other rows and leaves the section's where they stand.
    std::weak_ptr<Menu> lastDetachedMenu_;
    std::size_t lastDetachedRows_ = 0;
    // Set by a detached build that left the kept section in the last detached menu: where the section
    // stands among the rows the build made.
    std::optional<std::size_t> keptInPlaceAt_;
    // Set while finishSnippetSection rebuilds.
    bool snippetsAtOnce_ = false;
    std::size_t groupRowsMade_ = 0;
    // Where the kept rows taken by the build under way stand (first, count): configured already.
    std::optional<std::pair<std::size_t, std::size_t>> keptRowsOfBuild_;
    struct KeptCandidates {
        std::optional<std::uint64_t> key;
        std::vector<SmartFolderMenuCandidate> candidates;
    };
    std::unordered_map<SmartFolderKind, KeptCandidates> keptCandidates_;
    // The widest row of the kept snippet section of the live menu, and which rows and font it was measured
    // for (the probe: the width of one title in the font).
    struct KeptRowsWidth {
        std::weak_ptr<MenuItem> first;
        std::weak_ptr<MenuItem> last;
        std::size_t count = 0;
        double probe = 0;
        double widest = 0;
    };
    mutable KeptRowsWidth keptRowsWidth_;
    // Rows configured with an image whose pixels are still to be made, for replaceRowImage.
    std::vector<std::weak_ptr<MenuItem>> rowsAwaitingPixels_;
    // The library revision at which the snippet tags were last aged.
    std::optional<std::uint64_t> tagsAgedAt_;
    // Submenus filled later hold the builder weakly.
    Liveness liveness_;
};

}  // namespace corvane
