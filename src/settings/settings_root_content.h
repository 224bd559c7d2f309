// What the settings pages are built from: every general setting read at one moment, and one callback
// per setting. A page edits its own copy of a value and calls the callback; false means the change was
// not taken and the page puts the previous value back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preferences/appearance_options.h"
#include "settings/settings_view_model.h"
#include "smartfolders/smart_folder_kind.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

// Filled by SettingsRootController::makeRootView. The member defaults are what a page shows for
// any field that function leaves unset, which happens to the delegate-backed fields when the
// delegate is gone.
struct SettingsRootContent {
    // Shared with the pages; the appearance page reads its theme and hero icon set through it.
    std::shared_ptr<SettingsViewModel> viewModel;

    bool launchAtLoginEnabled = false;
    bool customMenuEnabled = false;
    bool menuSearchEnabled = true;
    std::int64_t menuSearchResultLimit = 5;
    bool sectionCountersEnabled = true;
    bool hintsEnabled = false;
    bool autoUpdateEnabled = false;
    bool canConfigureAutoUpdates = false;
    bool smartSortingEnabled = false;
    bool sensitiveDataMaskingEnabled = false;
    std::int64_t clipboardHistoryLimit = 5;
    bool smartFolderMostUsedEnabled = false;
    std::int64_t smartFolderMostUsedThreshold = 3;
    std::vector<std::string> ticketTrackerBaseURLs;
    std::vector<std::string> pullRequestBaseURLs;
    // makeRootView puts every smart folder kind in the map with false before reading the stored
    // values, so a lookup by kind finds an entry.
    std::map<SmartFolderKind, bool> smartFolderEnabled;
    bool translationEnabled = true;
    std::string translationTargetLanguageCode = "en";
    // Holds only codes from en, es, de, fr, ja, ru, in that order; all of them when the delegate
    // is gone.
    std::vector<std::string> availableTranslationTargetLanguageCodes;
    // The five hot keys follow the order of kHotKeySettings. Each holds the stored chord or, when
    // none is stored, the default.
    SnippetShortcut openMenuHotKey;
    SnippetShortcut openTranslateHotKey;
    SnippetShortcut pastePlainTextHotKey;
    SnippetShortcut cycleKeyboardLayoutHotKey;
    SnippetShortcut appendSelectionHotKey;
    MenuBarIconSetOption menuBarIconSet = MenuBarIconSetOption::classic;
    MenuBarIconOption menuBarIcon = MenuBarIconOption::corvane;

    // Every bool callback answers whether the change was taken; false makes the page restore its
    // previous value.
    std::function<bool(bool)> onLaunchAtLoginChanged;
    std::function<bool(bool)> onCustomMenuChanged;
    std::function<bool(bool)> onMenuSearchChanged;
    std::function<bool(std::int64_t)> onMenuSearchResultLimitChanged;
    std::function<bool(bool)> onSectionCountersChanged;
    std::function<bool(bool)> onHintsChanged;
    std::function<bool(bool)> onAutoUpdateEnabledChanged;
    // Returns nothing, so there is no refusal to handle.
    std::function<void()> onCheckForUpdatesNow;
    std::function<bool(bool)> onSmartSortingChanged;
    std::function<bool(bool)> onSensitiveDataMaskingChanged;
    std::function<bool(std::int64_t)> onClipboardHistoryLimitChanged;
    std::function<bool(bool)> onSmartFolderMostUsedEnabledChanged;
    std::function<bool(std::int64_t)> onSmartFolderMostUsedThresholdChanged;
    std::function<bool(const std::vector<std::string>&)> onTicketTrackerBaseURLsChanged;
    std::function<bool(const std::vector<std::string>&)> onPullRequestBaseURLsChanged;
    std::function<bool(SmartFolderKind, bool)> onSmartFolderEnabledChanged;
    std::function<bool(bool)> onTranslationEnabledChanged;
    std::function<bool(const std::string&)> onTranslationTargetLanguageCodeChanged;
    // An empty optional asks to clear the hot key. The controller then applies the default chord,
    // which can itself be refused.
    std::function<bool(const std::optional<SnippetShortcut>&)> onOpenMenuHotKeyChanged;
    std::function<bool(const std::optional<SnippetShortcut>&)> onOpenTranslateHotKeyChanged;
    std::function<bool(const std::optional<SnippetShortcut>&)> onPastePlainTextHotKeyChanged;
    std::function<bool(const std::optional<SnippetShortcut>&)> onCycleKeyboardLayoutHotKeyChanged;
    std::function<bool(const std::optional<SnippetShortcut>&)> onAppendSelectionHotKeyChanged;
    // Returns nothing, so the page never sees this change refused.
    std::function<void(MenuBarIconOption)> onMenuBarIconChanged;
};

}  // namespace corvane
