// The smart-folder page without its widgets: the switch of each of the 17 folders, the most-used switch
// and threshold, and the two lists of base addresses being edited. Switches and the threshold write
// optimistically and show the old value again when the root refuses; the lists keep the text exactly as
// typed and send the whole trimmed list when an entry is done (Return, the field losing the keyboard, the
// page going), added or removed, never at each keystroke. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "preferences/appearance_options.h"
#include "preferences/setting_binding.h"
#include "settings/settings_root_content.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

// The two base-address lists of the page.
enum class BaseAddressList { ticketTracker, pullRequest };

// The catalogue texts of one list editor.
struct BaseAddressEditorTexts {
    std::string title;
    std::string description;
    std::string add;
    std::string placeholder;
    std::string remove;
    std::string empty;
};
BaseAddressEditorTexts baseAddressEditorTexts(BaseAddressList list);

// One item of the folder card, top to bottom.
struct SmartFolderCardItem {
    enum class Kind { folderRow, listEditor, divider };
    Kind kind = Kind::folderRow;
    SmartFolderKind folder = SmartFolderKind::screenshots;  // the row's kind, or the kind the item follows
    BaseAddressList list = BaseAddressList::ticketTracker;  // for a list editor

    bool operator==(const SmartFolderCardItem&) const = default;
};
// Every kind's row in case order; the issue-tracker editor after `tickets`, the pull-request editor after
// `pullRequests`; a divider after each kind's items except the last kind's.
std::vector<SmartFolderCardItem> smartFolderCardItems();

// The row of one folder: the kind (its symbol, title and description) and its switch's binding.
struct SmartFolderToggleRow {
    SmartFolderKind folder = SmartFolderKind::screenshots;
    SettingBinding<bool> isOn;
};

class SmartFoldersSettingsPageView {
  public:
    static constexpr std::int64_t kMostUsedThresholdMinimum = 1;
    static constexpr std::int64_t kMostUsedThresholdMaximum = 50;

    struct Callbacks {
        std::function<bool(SmartFolderKind, bool)> onFolderToggle;
        std::function<bool(bool)> onMostUsedEnabledChanged;
        std::function<bool(std::int64_t)> onMostUsedThresholdChanged;
        std::function<bool(const std::vector<std::string>&)> onTicketTrackerBaseURLsChanged;
        std::function<bool(const std::vector<std::string>&)> onPullRequestBaseURLsChanged;
    };

    // The three local fields start empty: until the page comes on screen every switch reads on and
    // both lists are empty.
    SmartFoldersSettingsPageView(std::map<SmartFolderKind, bool> enabledMap, bool mostUsedEnabled,
                                 std::int64_t mostUsedThreshold,
                                 std::vector<std::string> ticketTrackerBaseURLs,
                                 std::vector<std::string> pullRequestBaseURLs, AppThemePreset theme,
                                 HeroIconSetOption heroIconSet, Callbacks callbacks);

    // The page as the page switch makes it from the root's values and callbacks.
    static SmartFoldersSettingsPageView fromRoot(const SettingsRootContent& root, AppThemePreset theme,
                                                 HeroIconSetOption heroIconSet);

    AppThemePreset theme() const { return theme_; }
    HeroIconSetOption heroIconSet() const { return heroIconSet_; }

    // The page came on screen: the switches take the map, the lists take the root's lists.
    void pageAppeared();
    // The page goes: an entry still being typed is done.
    void pageWillDisappear();
    // The root handed in a new map. Once the page is on screen it replaces what every switch shows; the
    // lists and the most-used values stay until the page is shown anew.
    void setEnabledMap(std::map<SmartFolderKind, bool> enabledMap);

    // On for a kind the switches have no value for.
    bool folderIsOn(SmartFolderKind kind) const;
    void setFolderOn(SmartFolderKind kind, bool on);
    SmartFolderToggleRow toggleRow(SmartFolderKind kind);

    bool mostUsedEnabled() const { return mostUsedEnabled_; }
    void setMostUsedEnabled(bool enabled);
    std::int64_t mostUsedThreshold() const { return mostUsedThreshold_; }
    void setMostUsedThreshold(std::int64_t threshold);
    // The threshold only counts while the most-used section is on: its row is dimmed and locked otherwise.
    bool isMostUsedThresholdEditable() const { return mostUsedEnabled_; }
    double mostUsedThresholdOpacity() const { return mostUsedEnabled_ ? 1.0 : 0.5; }

    // The list being edited, entries exactly as typed.
    const std::vector<std::string>& entries(BaseAddressList list) const;
    void appendEmptyEntry(BaseAddressList list);
    // The entry at the index; the empty text for an index outside the list.
    std::string entryText(BaseAddressList list, std::size_t index) const;
    // A keystroke in an entry: kept, not sent until the entry is done. Index outside the list: nothing
    // changes.
    void setEntryText(BaseAddressList list, std::size_t index, const std::string& text);
    // The user is done with an entry of the list: the list is sent when it differs from the one last
    // sent (or shown at first).
    void entryDone(BaseAddressList list);
    // Sent at once. Index outside the list: nothing changes and nothing is sent.
    void removeEntry(BaseAddressList list, std::size_t index);

  private:
    std::vector<std::string>& local(BaseAddressList list);
    // Every entry trimmed of white space and line breaks, empty ones included, in order, not
    // de-duplicated; the receiver drops what is no valid address.
    std::vector<std::string> trimmedEntries(BaseAddressList list) const;
    // Sends the trimmed list when it differs from the one last sent. The answer is not used.
    void pushTrimmedURLs(BaseAddressList list);

    std::map<SmartFolderKind, bool> enabledMap_;
    bool mostUsedEnabled_;
    std::int64_t mostUsedThreshold_;
    std::vector<std::string> ticketTrackerBaseURLs_;
    std::vector<std::string> pullRequestBaseURLs_;
    AppThemePreset theme_;
    HeroIconSetOption heroIconSet_;
    Callbacks callbacks_;
    std::map<SmartFolderKind, bool> localState_;
    std::vector<std::string> localTicketTrackerBaseURLs_;
    std::vector<std::string> localPullRequestBaseURLs_;
    // What each list last sent, trimmed; at first what the page showed.
    std::map<BaseAddressList, std::vector<std::string>> sent_;
    bool appeared_ = false;
};

}  // namespace corvane
