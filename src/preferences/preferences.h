// Every key this application keeps in its user defaults, each declared once with its type, its default
// and how a stored value reads. Readers go through these declarations at every use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "preferences/preference.h"

namespace corvane::prefs {

// Switches.
inline constexpr Preference<bool> customMenuEnabled{"customMenuEnabled", true};
inline constexpr Preference<bool> translationEnabled{"translationEnabled", true};
inline constexpr Preference<bool> menuSearchEnabled{"menuSearchEnabled", true};
inline constexpr Preference<bool> sensitiveDataMaskingEnabled{"sensitiveDataMaskingEnabled", true};
inline constexpr Preference<bool> menuTimings{"debug.menuTimings", false};

// One switch per smart-folder kind, in the kinds' order. Three kinds are abbreviations and keep their
// capitals in the key.
inline constexpr std::array<Preference<bool>, 17> smartFolderEnabled{{
    {"smartFolderScreenshotsEnabled", true},
    {"smartFolderImagesEnabled", true},
    {"smartFolderTicketsEnabled", true},
    {"smartFolderPullRequestsEnabled", true},
    {"smartFolderCodeEnabled", true},
    {"smartFolderTerminalCommandsEnabled", true},
    {"smartFolderCardsEnabled", true},
    {"smartFolderColorsEnabled", true},
    {"smartFolderNamesEnabled", true},
    {"smartFolderEmailsEnabled", true},
    {"smartFolderLinksEnabled", true},
    {"smartFolderPhonesEnabled", true},
    {"smartFolderDatesEnabled", true},
    {"smartFolderAddressesEnabled", true},
    {"smartFolderUUIDsEnabled", true},
    {"smartFolderIBANsEnabled", true},
    {"smartFolderIPAddressesEnabled", true},
}};

// How many clips the menus show; the history keeps a multiple of it.
inline constexpr Preference<std::int64_t> clipboardHistoryLimit{
    "clipboardHistoryLimit", 5, {.minimum = 1, .maximum = 50, .zeroReadsAsDefault = true}};

// Snippets in the menus by how often they were used, most used first.
inline constexpr Preference<bool> smartSortingEnabled{"smartSortingEnabled", false};

// The "Most used" section at the top of each smart folder, and the uses a clip needs to enter it.
inline constexpr Preference<bool> smartFolderMostUsedEnabled{"smartFolderMostUsedEnabled", true};
inline constexpr Preference<std::int64_t> smartFolderMostUsedThreshold{
    "smartFolderMostUsedThreshold", 3, {.minimum = 1, .maximum = 50, .zeroReadsAsDefault = true}};

// Status menu: counts in section titles; hints, the option-mode uses counted up to 50 and the hint
// choices made so far.
inline constexpr Preference<bool> sectionCountersEnabled{"sectionCountersEnabled", true};
inline constexpr Preference<bool> hintsEnabled{"hintsEnabled", true};
inline constexpr Preference<std::int64_t> altModeUsageCount{
    "altModeUsageCount", 0, {.minimum = 0, .maximum = 50}};
inline constexpr Preference<std::int64_t> altHintMenuOpenCount{
    "altHintMenuOpenCount", 0, {.minimum = 0, .maximum = INT64_MAX}};

// Pins: the pinned texts and their expiry dates, in the main history and per smart folder.
inline constexpr DefaultsKey pinnedClipboardTexts{"pinnedClipboardTexts"};
inline constexpr DefaultsKey pinnedClipboardExpirations{"pinnedClipboardExpirations"};
inline constexpr DefaultsKey smartFolderPinnedClipboardTexts{"smartFolderPinnedClipboardTexts"};
inline constexpr DefaultsKey smartFolderPinnedClipboardExpirations{"smartFolderPinnedClipboardExpirations"};

// Recognised text of an image clip, under this prefix followed by the clip's storage key.
inline constexpr DefaultsKey imageOCRPrefix{"imageOCR."};

inline constexpr Preference<bool> launchAtLoginPromptShown{"launchAtLoginPromptShown", false};

// The review prompt: never again once the user chose to rate; otherwise due at this usage total (absent,
// unreadable or below 1: the first step, 1000).
inline constexpr Preference<bool> reviewPromptDoNotAskAgain{"reviewPromptDoNotAskAgain", false};
inline constexpr Preference<std::int64_t> reviewPromptNextUsageThreshold{
    "reviewPromptNextUsageThreshold",
    1000,
    {.minimum = 1, .maximum = INT64_MAX, .zeroReadsAsDefault = true, .belowMinimumReadsAsDefault = true}};

// Issue-tracker and pull-request base addresses (encoded lists), and the single address kept before.
inline constexpr DefaultsKey ticketTrackerBaseURLs{"ticketTrackerBaseURLs"};
inline constexpr DefaultsKey pullRequestBaseURLs{"pullRequestBaseURLs"};
inline constexpr DefaultsKey legacyJiraBaseURL{"jiraBaseURL"};

// The update preference of earlier versions, carried over once.
inline constexpr Preference<bool> legacyAutoUpdateEnabled{"updates.autoUpdateEnabled", false};
inline constexpr Preference<bool> legacyAutoUpdateEnabledHasBeenSet{"updates.autoUpdateEnabledHasBeenSet",
                                                                    false};
inline constexpr Preference<bool> legacyAutoUpdatePreferenceMigrated{
    "updates.legacyAutoUpdatePreferenceMigrated", false};

// Appearance choices of the support pages (raw values of their options).
inline constexpr Preference<std::string> selectedTheme{"support.selectedTheme", "system"};
inline constexpr Preference<std::string> selectedHeroIconSet{"support.selectedHeroIconSet", "corvane"};
inline constexpr Preference<std::string> selectedIconSet{"support.selectedIconSet", "classic"};
inline constexpr Preference<std::string> selectedIcon{"support.selectedIcon", "corvane"};

// The language copied text is translated into: one of the six target codes (others read as "en").
inline constexpr Preference<std::string> translationTargetLanguageCode{"translationTargetLanguageCode", "en"};

// Achievement usage: the snapshot as compact JSON bytes (a data value), and where an unreadable one is
// kept aside before it is first written over.
inline constexpr DefaultsKey achievementSnapshot{"corvane.achievementSnapshot.v1"};
inline constexpr DefaultsKey achievementSnapshotUnreadable{"corvane.achievementSnapshot.v1.unreadable"};

// The image editor's remembered choices: the raw values of its size, effect, background and crop
// (the editor reads a value that names no choice as the first one).
inline constexpr DefaultsKey imageEditorSizePreset{"imageEditor.sizePreset"};
inline constexpr DefaultsKey imageEditorEffect{"imageEditor.effect"};
inline constexpr DefaultsKey imageEditorBackground{"imageEditor.background"};
inline constexpr DefaultsKey imageEditorCrop{"imageEditor.crop"};

// How many best matches the menu search shows.
inline constexpr Preference<std::int64_t> menuSearchResultLimit{
    "menuSearchResultLimit", 5, {.minimum = 1, .maximum = 20, .zeroReadsAsDefault = true}};

// The five configurable global hot keys, each a shortcut encoded as JSON data.
inline constexpr DefaultsKey openMenuHotKey{"openMenuHotKey"};
inline constexpr DefaultsKey openTranslateHotKey{"openTranslateHotKey"};
inline constexpr DefaultsKey pastePlainTextHotKey{"pastePlainTextHotKey"};
inline constexpr DefaultsKey cycleKeyboardLayoutHotKey{"cycleKeyboardLayoutHotKey"};
inline constexpr DefaultsKey appendSelectionHotKey{"appendSelectionHotKey"};

}  // namespace corvane::prefs
