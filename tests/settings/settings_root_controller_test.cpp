/*
 * Tests the settings root controller through SettingsFixture. makeRootView builds a
 * SettingsRootContent holding each setting's value plus on... callbacks. The tests check those
 * values and what each callback stores in UserDefaults or asks of the RecordingSettingsDelegate.
 * Values are read with nothing stored, with stored values that need clamping or type coercion, and
 * with the delegate gone. Callbacks are checked for their stored value, for their own delegate
 * calls followed by a last applyStatusItemMode, and for answering false with no effect once the
 * controller or delegate is released.
 */
#include "settings/settings_root_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace corvane {
namespace {

using testing::RecordingSettingsDelegate;
using testing::SettingsFixture;

// Modifier aliases make chord literals read as key combinations; kSuper and kAlt are the Command
// and Option flags.
constexpr std::uint64_t kSuper = ModifierFlag::Command;
constexpr std::uint64_t kShift = ModifierFlag::Shift;
constexpr std::uint64_t kCtrl = ModifierFlag::Control;
constexpr std::uint64_t kAlt = ModifierFlag::Option;

// ---- Root values ---------------------------------------------------------------------------------------

TEST(SettingsRootValues, NothingStoredShowsEveryDefault) {
    // The delegate is present and the defaults are empty, so every value is the preference
    // default: both limits read 5 and the threshold reads 3.
    SettingsFixture f;
    const auto root = f.controller->makeRootView();
    EXPECT_EQ(root.viewModel, f.controller->viewModel);
    EXPECT_FALSE(root.launchAtLoginEnabled);
    EXPECT_TRUE(root.customMenuEnabled);
    EXPECT_TRUE(root.menuSearchEnabled);
    EXPECT_EQ(root.menuSearchResultLimit, 5);
    EXPECT_TRUE(root.sectionCountersEnabled);
    EXPECT_TRUE(root.hintsEnabled);
    EXPECT_FALSE(root.smartSortingEnabled);
    EXPECT_TRUE(root.sensitiveDataMaskingEnabled);
    EXPECT_EQ(root.clipboardHistoryLimit, 5);
    EXPECT_TRUE(root.smartFolderMostUsedEnabled);
    EXPECT_EQ(root.smartFolderMostUsedThreshold, 3);
    // All 17 smart-folder kinds are listed, and every one is on when nothing is stored.
    EXPECT_EQ(root.smartFolderEnabled.size(), 17u);
    for (const auto& [kind, on] : root.smartFolderEnabled) EXPECT_TRUE(on) << rawValue(kind);
    EXPECT_TRUE(root.translationEnabled);
    EXPECT_EQ(root.translationTargetLanguageCode, "en");
    EXPECT_EQ(root.openMenuHotKey, (SnippetShortcut{"v", kSuper | kShift}));
    EXPECT_EQ(root.openTranslateHotKey, (SnippetShortcut{"t", kSuper | kShift}));
    EXPECT_EQ(root.pastePlainTextHotKey, (SnippetShortcut{"v", kCtrl | kShift}));
    EXPECT_EQ(root.cycleKeyboardLayoutHotKey, (SnippetShortcut{"x", kCtrl | kShift}));
    EXPECT_EQ(root.appendSelectionHotKey, (SnippetShortcut{"a", kSuper | kShift}));
    EXPECT_EQ(root.menuBarIconSet, MenuBarIconSetOption::classic);
    EXPECT_EQ(root.menuBarIcon, MenuBarIconOption::corvane);
    EXPECT_EQ(root.ticketTrackerBaseURLs, std::vector<std::string>{"https://tracker.example/"});
}

TEST(SettingsRootValues, StoredValuesReadWithTheirAbsentClampAndTypeRules) {
    struct Case {
        const char* what;
        std::function<void(UserDefaults&)> store;
        std::function<void(const SettingsRootContent&)> check;
    };
    // Each case stores one raw value and checks how it reads. The history limit clamps 80 down to
    // 50, and a stored 0 reads as 5, although the callback later stores 0 as 1. The result limit
    // caps 25 at 20, and the threshold raises -4 to 1. Text "12" and number 0 are coerced, a date
    // reads as off only for its own folder, and bad hot-key bytes read as the default.
    const Case cases[] = {
        {"history limit 0 reads as 5", [](auto& d) { d.set("clipboardHistoryLimit", 0); },
         [](const auto& r) { EXPECT_EQ(r.clipboardHistoryLimit, 5); }},
        {"history limit 80 reads as 50", [](auto& d) { d.set("clipboardHistoryLimit", 80); },
         [](const auto& r) { EXPECT_EQ(r.clipboardHistoryLimit, 50); }},
        {"result limit 25 reads as 20", [](auto& d) { d.set("menuSearchResultLimit", 25); },
         [](const auto& r) { EXPECT_EQ(r.menuSearchResultLimit, 20); }},
        {"threshold -4 reads as 1", [](auto& d) { d.set("smartFolderMostUsedThreshold", -4); },
         [](const auto& r) { EXPECT_EQ(r.smartFolderMostUsedThreshold, 1); }},
        {"a limit stored as text is coerced", [](auto& d) { d.set("clipboardHistoryLimit", "12"); },
         [](const auto& r) { EXPECT_EQ(r.clipboardHistoryLimit, 12); }},
        {"a switch stored as a number", [](auto& d) { d.set("hintsEnabled", 0); },
         [](const auto& r) { EXPECT_FALSE(r.hintsEnabled); }},
        {"a folder switch stored as a date reads as off",
         [](auto& d) { d.set("smartFolderLinksEnabled", Date::fromSecondsSince1970(5)); },
         [](const auto& r) {
             EXPECT_FALSE(r.smartFolderEnabled.at(SmartFolderKind::links));
             EXPECT_TRUE(r.smartFolderEnabled.at(SmartFolderKind::emails));
         }},
        {"an undecodable hot key shows its default",
         [](auto& d) { d.set("openMenuHotKey", bytesFromString("{not json")); },
         [](const auto& r) {
             EXPECT_EQ(r.openMenuHotKey, (SnippetShortcut{"v", kSuper | kShift}));
         }},
        {"a language outside the six reads as en",
         [](auto& d) { d.set("translationTargetLanguageCode", "xx"); },
         [](const auto& r) { EXPECT_EQ(r.translationTargetLanguageCode, "en"); }},
        {"a stored menu-bar icon", [](auto& d) { d.set("support.selectedIcon", "bolt"); },
         [](const auto& r) { EXPECT_EQ(r.menuBarIcon, MenuBarIconOption::bolt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case keeps one case's stored value out of the next.
        SettingsFixture f;
        c.store(f.defaults);
        c.check(f.controller->makeRootView());
    }
}

TEST(SettingsRootValues, AvailableLanguagesComeFromTheTranslationComponentInCaseOrder) {
    SettingsFixture f;
    // The delegate gives {"es", "en"}, but the view lists en before es, so the controller puts the
    // codes in its own order rather than the delegate's.
    f.delegate->availableCodes = {"es", "en"};
    EXPECT_EQ(f.controller->makeRootView().availableTranslationTargetLanguageCodes,
              (std::vector<std::string>{"en", "es"}));
}

// With the delegate released, the values the delegate would supply fall back to fixed answers.
// Custom menu, hints, masking, most used and every folder are off; menu search, section counters
// and translation are on. The history limit still reads 9 from the defaults, and the update
// settings come from the provider.
TEST(SettingsRootValues, DelegateGoneGivesTheFallbackColumn) {
    SettingsFixture f;
    // Stored values that differ from the fallbacks, so the column shows it does not read them.
    f.defaults.set("clipboardHistoryLimit", 9);
    f.defaults.set("support.selectedIcon", "bolt");
    f.updates->enabled = true;
    f.delegate->launchAtLoginEnabled = true;
    // This drops the fixture's only strong pointer; the test relies on the controller not keeping
    // the delegate alive.
    f.delegate.reset();
    const auto root = f.controller->makeRootView();
    EXPECT_FALSE(root.launchAtLoginEnabled);
    EXPECT_FALSE(root.customMenuEnabled);
    EXPECT_TRUE(root.menuSearchEnabled);
    EXPECT_EQ(root.menuSearchResultLimit, 5);
    EXPECT_TRUE(root.sectionCountersEnabled);
    EXPECT_FALSE(root.hintsEnabled);
    EXPECT_TRUE(root.autoUpdateEnabled);  // the provider, not the delegate
    EXPECT_TRUE(root.canConfigureAutoUpdates);
    EXPECT_FALSE(root.smartSortingEnabled);
    EXPECT_FALSE(root.sensitiveDataMaskingEnabled);
    EXPECT_EQ(root.clipboardHistoryLimit, 9);  // read from the defaults, as with the delegate
    EXPECT_FALSE(root.smartFolderMostUsedEnabled);
    EXPECT_EQ(root.smartFolderMostUsedThreshold, 3);
    EXPECT_TRUE(root.ticketTrackerBaseURLs.empty());
    for (const auto& [kind, on] : root.smartFolderEnabled) EXPECT_FALSE(on);
    EXPECT_TRUE(root.translationEnabled);
    EXPECT_EQ(root.translationTargetLanguageCode, "en");
    EXPECT_EQ(root.availableTranslationTargetLanguageCodes,
              (std::vector<std::string>{"en", "es", "de", "fr", "ja", "ru"}));
    EXPECT_EQ(root.openMenuHotKey, (SnippetShortcut{"v", kSuper | kShift}));
    // The stored "bolt" is ignored here, and the default icon set and icon are shown.
    EXPECT_EQ(root.menuBarIconSet, MenuBarIconSetOption::classic);
    EXPECT_EQ(root.menuBarIcon, MenuBarIconOption::corvane);
}

// ---- Callbacks -----------------------------------------------------------------------------------------

struct CallbackCase {
    const char* name;
    std::function<bool(SettingsRootContent&)> call;
    // nullptr means the callback stores nothing itself and leaves storage to the delegate. stored
    // is then the exact typed value expected under key, for example the int64 20 for a requested
    // limit of 25. ownCalls are the delegate calls expected before the common applyStatusItemMode.
    const char* key;  // the key stored, or nullptr
    std::optional<DefaultsValue> stored;
    std::vector<std::string> ownCalls;
};

std::vector<CallbackCase> callbackCases() {
    using R = SettingsRootContent;
    // Most switches ask the delegate only to rebuild the menu.
    const std::vector<std::string> rebuild{"rebuildMenu"};
    return {
        {"launch at login",
         [](R& r) { return r.onLaunchAtLoginChanged(true); },
         nullptr,
         {},
         {"setLaunchAtLogin:true"}},
        {"custom menu",
         [](R& r) { return r.onCustomMenuChanged(false); },
         "customMenuEnabled",
         false,
         {"applyStatusItemModeSwitch"}},
        {"menu search off",
         [](R& r) { return r.onMenuSearchChanged(false); },
         "menuSearchEnabled",
         false,
         {"setMenuSearchQuery:", "rebuildMenu"}},
        {"menu search on", [](R& r) { return r.onMenuSearchChanged(true); }, "menuSearchEnabled", true,
         rebuild},
        {"result limit", [](R& r) { return r.onMenuSearchResultLimitChanged(25); }, "menuSearchResultLimit",
         std::int64_t{20}, rebuild},
        {"section counters", [](R& r) { return r.onSectionCountersChanged(false); }, "sectionCountersEnabled",
         false, rebuild},
        {"hints", [](R& r) { return r.onHintsChanged(false); }, "hintsEnabled", false, rebuild},
        {"smart sorting", [](R& r) { return r.onSmartSortingChanged(true); }, "smartSortingEnabled", true,
         rebuild},
        {"masking", [](R& r) { return r.onSensitiveDataMaskingChanged(false); },
         "sensitiveDataMaskingEnabled", false, rebuild},
        {"history limit",
         [](R& r) { return r.onClipboardHistoryLimitChanged(0); },
         "clipboardHistoryLimit",
         std::int64_t{1},
         {"enforceHistoryLimit", "rebuildSmartFolderClipboard", "scheduleHistoryPersist", "rebuildMenu"}},
        {"most used", [](R& r) { return r.onSmartFolderMostUsedEnabledChanged(false); },
         "smartFolderMostUsedEnabled", false, rebuild},
        {"threshold",
         [](R& r) { return r.onSmartFolderMostUsedThresholdChanged(7); },
         nullptr,
         {},
         {"setSmartFolderMostUsedThreshold:7"}},
        {"tracker bases",
         [](R& r) {
             // Two texts in, so the delegate records a count of 2.
             return r.onTicketTrackerBaseURLsChanged({"a.example", "b"});
         },
         nullptr,
         {},
         {"saveTicketTrackerBaseURLs:2"}},
        {"pull-request bases",
         [](R& r) { return r.onPullRequestBaseURLsChanged({"git.example"}); },
         nullptr,
         {},
         {"savePullRequestBaseURLs:1"}},
        {"folder switch",
         [](R& r) { return r.onSmartFolderEnabledChanged(SmartFolderKind::emails, false); },
         nullptr,
         {},
         {"setSmartFolderEnabled:emails:false"}},
        {"translation",
         [](R& r) { return r.onTranslationEnabledChanged(false); },
         nullptr,
         {},
         {"setTranslationEnabled:false"}},
        {"target language",
         [](R& r) { return r.onTranslationTargetLanguageCodeChanged("de"); },
         nullptr,
         {},
         {"setTranslationTargetLanguage:de"}},
        {"open menu hot key",
         [](R& r) {
             return r.onOpenMenuHotKeyChanged(SnippetShortcut{"k", kSuper | kShift});
         },
         nullptr,
         {},
         {"saveShortcut:openMenuHotKey", "registerHotKeys"}},
        {"translate hot key",
         [](R& r) {
             return r.onOpenTranslateHotKeyChanged(SnippetShortcut{"y", kSuper});
         },
         nullptr,
         {},
         {"saveShortcut:openTranslateHotKey", "registerHotKeys"}},
        {"plain paste hot key",
         [](R& r) {
             return r.onPastePlainTextHotKeyChanged(SnippetShortcut{"p", kCtrl});
         },
         nullptr,
         {},
         {"saveShortcut:pastePlainTextHotKey", "registerHotKeys"}},
        {"layout hot key",
         [](R& r) {
             return r.onCycleKeyboardLayoutHotKeyChanged(SnippetShortcut{"l", kAlt});
         },
         nullptr,
         {},
         {"saveShortcut:cycleKeyboardLayoutHotKey", "registerHotKeys"}},
        {"append hot key",
         [](R& r) { return r.onAppendSelectionHotKeyChanged(std::nullopt); },
         nullptr,
         {},
         {"saveShortcut:appendSelectionHotKey", "registerHotKeys"}},
    };
}

// Each case starts from a fresh fixture and root view, must answer true, and must end its delegate
// calls with applyStatusItemMode after its own steps.
TEST(SettingsCallbacks, EachStoresItsValueRunsItsStepThenTheCommonTail) {
    for (const auto& c : callbackCases()) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        auto root = f.controller->makeRootView();
        EXPECT_TRUE(c.call(root));
        if (c.key) {
            // object() returns the stored value with its type, so a limit stored as text would not
            // match an int64 here.
            EXPECT_EQ(f.defaults.object(c.key), c.stored);
        }
        auto expected = c.ownCalls;
        expected.push_back("applyStatusItemMode");
        EXPECT_EQ(f.delegate->calls, expected);
    }
}

// Every case runs twice. In one run the controller is released while a local copy keeps the
// delegate so its calls can be checked. In the other, both pointers to the delegate are dropped.
// The root view outlives both, so its callbacks must notice the missing owner.
TEST(SettingsCallbacks, ControllerGoneOrDelegateGoneAnswersFalseAndStoresNothing) {
    for (bool controllerGone : {true, false}) {
        for (const auto& c : callbackCases()) {
            SCOPED_TRACE(std::string(c.name) + (controllerGone ? " (controller gone)" : " (delegate gone)"));
            SettingsFixture f;
            auto root = f.controller->makeRootView();
            // Taken before any reset, so the delegate survives the controller-gone run.
            auto delegate = f.delegate;
            if (controllerGone) {
                f.controller.reset();
            } else {
                f.delegate.reset();
                // Both strong pointers must go for the delegate to actually be released.
                delegate.reset();
            }
            EXPECT_FALSE(c.call(root));
            // Nothing at all is stored, under any key.
            EXPECT_TRUE(f.defaults.values().empty());
            if (delegate) {
                EXPECT_TRUE(delegate->calls.empty());
            }
        }
    }
}

TEST(SettingsCallbacks, UpdatesGoThroughTheProvider) {
    SettingsFixture f;
    auto root = f.controller->makeRootView();
    // The update switch goes to the provider, yet still ends with applyStatusItemMode on the
    // delegate.
    EXPECT_TRUE(root.onAutoUpdateEnabledChanged(true));
    EXPECT_TRUE(f.updates->enabled);
    EXPECT_EQ(f.delegate->calls, std::vector<std::string>{"applyStatusItemMode"});
    // A check adds one to the provider's count and no delegate call, so the list stays at one
    // entry.
    root.onCheckForUpdatesNow();
    EXPECT_EQ(f.updates->checks, 1);
    EXPECT_EQ(f.delegate->calls.size(), 1u);

    f.controller.reset();
    // With the controller gone, the provider's earlier true is left unchanged.
    EXPECT_FALSE(root.onAutoUpdateEnabledChanged(false));
    EXPECT_TRUE(f.updates->enabled);
}

TEST(SettingsCallbacks, MenuBarIconIsStoredOverAFreshLoadThenRedrawn) {
    SettingsFixture f;
    auto root = f.controller->makeRootView();
    // Written after the root view was built. Because it survives, the icon callback must load the
    // support preferences fresh before writing the icon.
    f.defaults.set("support.selectedHeroIconSet", "ascii");  // chosen meanwhile elsewhere
    root.onMenuBarIconChanged(MenuBarIconOption::bubble);
    const auto state = f.supportPreferences.load();
    EXPECT_EQ(state.selectedIcon, MenuBarIconOption::bubble);
    EXPECT_EQ(state.selectedHeroIconSet, HeroIconSetOption::ascii);
    EXPECT_EQ(f.delegate->calls,
              (std::vector<std::string>{"updateStatusItemIcon", "rebuildMenu", "applyStatusItemMode"}));
}

// ---- Launch at login -----------------------------------------------------------------------------------

TEST(SettingsCallbacks, LaunchAtLoginFailureShowsOneAlertAndSkipsTheTail) {
    SettingsFixture f;
    auto root = f.controller->makeRootView();
    // On success there is no alert, and later root views read the new value from the delegate.
    EXPECT_TRUE(root.onLaunchAtLoginChanged(true));
    EXPECT_TRUE(f.alerts.requests().empty());
    EXPECT_TRUE(f.controller->makeRootView().launchAtLoginEnabled);

    f.delegate->calls.clear();
    f.delegate->launchAtLoginFailure = "Permission denied";
    // On failure the callback answers false, shows one warning with the delegate's text after a
    // blank line, and records only the setLaunchAtLogin call, skipping the tail. The value stays
    // true because the delegate did not change it.
    EXPECT_FALSE(root.onLaunchAtLoginChanged(false));
    ASSERT_EQ(f.alerts.requests().size(), 1u);
    const auto& alert = f.alerts.requests()[0];
    EXPECT_EQ(alert.style, AlertStyle::warning);
    EXPECT_EQ(alert.messageText, "Start at login could not be changed");
    EXPECT_EQ(alert.informativeText,
              "Corvane could not update its start-at-login entry.\n\nPermission denied");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(f.delegate->calls, std::vector<std::string>{"setLaunchAtLogin:false"});
    EXPECT_TRUE(f.controller->makeRootView().launchAtLoginEnabled);
}

// ---- The hot-key rule ----------------------------------------------------------------------------------

TEST(SettingsHotKeyRule, RefusedChordsStoreNothingAndTakenChordsPutThePreviousValueBack) {
    // Stored under the translate key in every case, so chords that collide with it are refused.
    const SnippetShortcut kStoredTranslate{"j", kSuper | kAlt};
    struct Case {
        const char* what;
        std::optional<SnippetShortcut> chosen;
        bool previouslyStored;  // the open-menu hot key had a stored value before
        bool takenByAnotherClient;
        bool accepted;
    };
    // Refusals come from an unmappable character ("é", ","), Shift alone, a collision with another
    // hot key's stored chord (even "J" against a stored "j") or with its default, and quick-paste
    // chords with or without Alt. Clearing stores the default.
    const Case cases[] = {
        {"clear stores the default", std::nullopt, true, false, true},
        {"an accented letter", SnippetShortcut{"é", kSuper}, true, false, false},
        {"a punctuation key", SnippetShortcut{",", kSuper}, false, false, false},
        {"Shift alone", SnippetShortcut{"k", kShift}, true, false, false},
        {"another hot key's stored chord", SnippetShortcut{"J", kSuper | kAlt}, true, false, false},
        {"another hot key's default", SnippetShortcut{"v", kCtrl | kShift}, false, false, false},
        {"a quick-paste chord", SnippetShortcut{"3", kCtrl | kSuper}, true, false, false},
        {"a quick-paste chord with Alt", SnippetShortcut{"3", kCtrl | kSuper | kAlt}, true, false, false},
        {"taken by another client, previous value back", SnippetShortcut{"k", kSuper | kShift}, true, true,
         false},
        {"taken by another client, absent stays absent", SnippetShortcut{"k", kSuper | kShift}, false, true,
         false},
        {"an accepted chord", SnippetShortcut{"k", kSuper | kShift}, false, false, true},
    };
    // Differs from every chosen chord, so a restored previous value is easy to tell apart.
    const SnippetShortcut kPrevious{"o", kCtrl | kAlt};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFixture f;
        // Setup goes through the delegate, and calls is cleared afterwards so these saves are not
        // expected.
        f.delegate->saveShortcut(kStoredTranslate, "openTranslateHotKey");
        if (c.previouslyStored) f.delegate->saveShortcut(kPrevious, "openMenuHotKey");
        const auto before = f.defaults.object("openMenuHotKey");
        if (c.takenByAnotherClient)
            f.delegate->takenChords.insert(RecordingSettingsDelegate::chordName(*c.chosen));
        f.delegate->calls.clear();

        auto root = f.controller->makeRootView();
        EXPECT_EQ(root.onOpenMenuHotKeyChanged(c.chosen), c.accepted);

        // Clearing with nullopt is expected to store the default, v with Super and Shift.
        const auto expectedChord = c.chosen.value_or(SnippetShortcut{"v", kSuper | kShift});
        if (c.accepted) {
            EXPECT_EQ(f.delegate->loadShortcut("openMenuHotKey"), expectedChord);
            EXPECT_EQ(f.delegate->calls,
                      (std::vector<std::string>{"saveShortcut:openMenuHotKey", "registerHotKeys",
                                                "applyStatusItemMode"}));
        } else {
            EXPECT_EQ(f.defaults.object("openMenuHotKey"), before);
            if (c.takenByAnotherClient) {
                // A taken chord is saved and registered, then undone: the previous value is put
                // back, or the key is left absent, and the hot keys are registered again. The undo
                // adds no saveShortcut call and skips applyStatusItemMode.
                EXPECT_EQ(f.delegate->calls,
                          (std::vector<std::string>{"saveShortcut:openMenuHotKey", "registerHotKeys",
                                                    "registerHotKeys"}));
            } else {
                EXPECT_TRUE(f.delegate->calls.empty());
            }
        }
    }
}

}  // namespace
}  // namespace corvane
