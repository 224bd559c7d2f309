/*
 * Keeps the smart-folder page's state apart from its widgets and turns edits into calls on
 * callbacks taken from the root content. Construction only stores the root's values. pageAppeared
 * copies them into working state and records the trimmed lists as already sent, so edits and
 * pageWillDisappear depend on it having run. Switches and the threshold go through commitSetting
 * with the root's callback. The address lists change locally at each keystroke and reach their
 * callback through pushTrimmedURLs, only when the trimmed list differs from the last one sent. The
 * editor texts and the card's item order are also built here.
 */
#include "settings/smart_folders_settings_page_view.h"

#include <utility>

#include "base/text.h"
#include "preferences/setting_binding.h"
#include "texts/catalogue.h"

namespace corvane {

// Braced in the order of the struct's fields, from title to the empty text. Any value other than
// ticketTracker gets the pull-request texts.
BaseAddressEditorTexts baseAddressEditorTexts(BaseAddressList list) {
    if (list == BaseAddressList::ticketTracker) {
        return {texts::settingsTicketTrackerBases(),       texts::settingsTicketTrackerBasesDescription(),
                texts::settingsTicketTrackerBasesAdd(),    texts::settingsTicketTrackerBasePlaceholder(),
                texts::settingsTicketTrackerBasesRemove(), texts::settingsTicketTrackerBasesEmpty()};
    }
    return {texts::settingsPullRequestBases(),       texts::settingsPullRequestBasesDescription(),
            texts::settingsPullRequestBasesAdd(),    texts::settingsPullRequestBasePlaceholder(),
            texts::settingsPullRequestBasesRemove(), texts::settingsPullRequestBasesEmpty()};
}

std::vector<SmartFolderCardItem> smartFolderCardItems() {
    using Kind = SmartFolderCardItem::Kind;
    std::vector<SmartFolderCardItem> items;
    // Kinds are walked in the order of kAllSmartFolderKinds. For example, tickets yields
    // folderRow, listEditor, divider, while the last kind yields its row alone.
    for (SmartFolderKind folder : kAllSmartFolderKinds) {
        // Rows and dividers carry ticketTracker only to fill the field; just list editors read it.
        items.push_back({Kind::folderRow, folder, BaseAddressList::ticketTracker});
        if (folder == SmartFolderKind::tickets)
            items.push_back({Kind::listEditor, folder, BaseAddressList::ticketTracker});
        if (folder == SmartFolderKind::pullRequests)
            items.push_back({Kind::listEditor, folder, BaseAddressList::pullRequest});
        if (folder != kAllSmartFolderKinds.back())
            items.push_back({Kind::divider, folder, BaseAddressList::ticketTracker});
    }
    return items;
}

SmartFoldersSettingsPageView::SmartFoldersSettingsPageView(
    std::map<SmartFolderKind, bool> enabledMap, bool mostUsedEnabled, std::int64_t mostUsedThreshold,
    std::vector<std::string> ticketTrackerBaseURLs, std::vector<std::string> pullRequestBaseURLs,
    AppThemePreset theme, HeroIconSetOption heroIconSet, Callbacks callbacks)
    : enabledMap_(std::move(enabledMap)),
      mostUsedEnabled_(mostUsedEnabled),
      mostUsedThreshold_(mostUsedThreshold),
      ticketTrackerBaseURLs_(std::move(ticketTrackerBaseURLs)),
      pullRequestBaseURLs_(std::move(pullRequestBaseURLs)),
      theme_(theme),
      heroIconSet_(heroIconSet),
      callbacks_(std::move(callbacks)) {}

// Values are copied from the root, and the callbacks are the root's own, so each change the page
// commits goes straight to the root.
SmartFoldersSettingsPageView SmartFoldersSettingsPageView::fromRoot(const SettingsRootContent& root,
                                                                    AppThemePreset theme,
                                                                    HeroIconSetOption heroIconSet) {
    return SmartFoldersSettingsPageView(
        root.smartFolderEnabled, root.smartFolderMostUsedEnabled, root.smartFolderMostUsedThreshold,
        root.ticketTrackerBaseURLs, root.pullRequestBaseURLs, theme, heroIconSet,
        Callbacks{.onFolderToggle = root.onSmartFolderEnabledChanged,
                  .onMostUsedEnabledChanged = root.onSmartFolderMostUsedEnabledChanged,
                  .onMostUsedThresholdChanged = root.onSmartFolderMostUsedThresholdChanged,
                  .onTicketTrackerBaseURLsChanged = root.onTicketTrackerBaseURLsChanged,
                  .onPullRequestBaseURLsChanged = root.onPullRequestBaseURLsChanged});
}

void SmartFoldersSettingsPageView::pageAppeared() {
    // Edits from an earlier showing are dropped: the working copies start again from the values
    // given at construction.
    appeared_ = true;
    localState_ = enabledMap_;
    localTicketTrackerBaseURLs_ = ticketTrackerBaseURLs_;
    localPullRequestBaseURLs_ = pullRequestBaseURLs_;
    // Seeding with the trimmed shown lists means leaving untouched sends nothing. A stored entry "
    // a " already counts as sent as "a".
    for (const auto list : {BaseAddressList::ticketTracker, BaseAddressList::pullRequest})
        sent_[list] = trimmedEntries(list);
}

void SmartFoldersSettingsPageView::pageWillDisappear() {
    // A page that never appeared has no typed entry to finish.
    if (!appeared_) return;
    for (const auto list : {BaseAddressList::ticketTracker, BaseAddressList::pullRequest})
        pushTrimmedURLs(list);
}

void SmartFoldersSettingsPageView::setEnabledMap(std::map<SmartFolderKind, bool> enabledMap) {
    enabledMap_ = std::move(enabledMap);
    // Before the page appears the map is only kept; pageAppeared copies it then.
    if (appeared_) localState_ = enabledMap_;
}

bool SmartFoldersSettingsPageView::folderIsOn(SmartFolderKind kind) const {
    auto found = localState_.find(kind);
    return found == localState_.end() ? true : found->second;
}

void SmartFoldersSettingsPageView::setFolderOn(SmartFolderKind kind, bool on) {
    // A kind without a value reads on, so that is the value a refusal puts back.
    bool& shown = localState_.try_emplace(kind, true).first->second;
    const auto& toggle = callbacks_.onFolderToggle;
    // An absent callback answers false, the same answer a refusing root gives.
    commitSetting(
        shown, on, [&](bool value) { return toggle && toggle(kind, value); }, nullptr);
}

SmartFolderToggleRow SmartFoldersSettingsPageView::toggleRow(SmartFolderKind kind) {
    // Both lambdas capture this, so the row is usable only while this page object lives at the
    // same address.
    return {kind, [this, kind] { return folderIsOn(kind); },
            [this, kind](bool on) { setFolderOn(kind, on); }};
}

void SmartFoldersSettingsPageView::setMostUsedEnabled(bool enabled) {
    commitSetting(mostUsedEnabled_, enabled, callbacks_.onMostUsedEnabledChanged, nullptr);
}

void SmartFoldersSettingsPageView::setMostUsedThreshold(std::int64_t threshold) {
    commitSetting(mostUsedThreshold_, threshold, callbacks_.onMostUsedThresholdChanged, nullptr);
}

std::vector<std::string>& SmartFoldersSettingsPageView::local(BaseAddressList list) {
    return list == BaseAddressList::ticketTracker ? localTicketTrackerBaseURLs_ : localPullRequestBaseURLs_;
}

const std::vector<std::string>& SmartFoldersSettingsPageView::entries(BaseAddressList list) const {
    return list == BaseAddressList::ticketTracker ? localTicketTrackerBaseURLs_ : localPullRequestBaseURLs_;
}

void SmartFoldersSettingsPageView::appendEmptyEntry(BaseAddressList list) {
    // The blank entry changes the trimmed list, so it is sent at once: a sent ["a"] becomes ["a",
    // ""].
    local(list).emplace_back();
    pushTrimmedURLs(list);
}

std::string SmartFoldersSettingsPageView::entryText(BaseAddressList list, std::size_t index) const {
    const auto& values = entries(list);
    return index < values.size() ? values[index] : std::string();
}

void SmartFoldersSettingsPageView::setEntryText(BaseAddressList list, std::size_t index,
                                                const std::string& text) {
    auto& values = local(list);
    if (index >= values.size()) return;
    values[index] = text;
}

void SmartFoldersSettingsPageView::entryDone(BaseAddressList list) {
    pushTrimmedURLs(list);
}

void SmartFoldersSettingsPageView::removeEntry(BaseAddressList list, std::size_t index) {
    auto& values = local(list);
    if (index >= values.size()) return;
    // The index was checked against the size, so the conversion to an iterator offset stays in
    // range.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    pushTrimmedURLs(list);
}

std::vector<std::string> SmartFoldersSettingsPageView::trimmedEntries(BaseAddressList list) const {
    std::vector<std::string> texts;
    texts.reserve(entries(list).size());
    for (const auto& entry : entries(list)) texts.push_back(trimmed(entry));
    return texts;
}

void SmartFoldersSettingsPageView::pushTrimmedURLs(BaseAddressList list) {
    auto texts = trimmedEntries(list);
    // operator[] makes an empty entry when pageAppeared never ran, so the first comparison is then
    // against an empty list.
    auto& sent = sent_[list];
    // The keyboard leaving a field the user only looked at changes nothing.
    if (texts == sent) return;
    // Recorded before calling, whether or not a callback exists or accepts, so a refused list is
    // not sent again until it changes.
    sent = texts;
    const auto& callback = list == BaseAddressList::ticketTracker ? callbacks_.onTicketTrackerBaseURLsChanged
                                                                  : callbacks_.onPullRequestBaseURLsChanged;
    if (callback) callback(texts);
}

}  // namespace corvane
