/*
 * Tests the page value types built from SettingsRootContent: general, clipboard, translation,
 * privacy, shortcuts and appearance. RecordingRoot fills the change callbacks with ones that log
 * "name=value" and return a shared accept flag, so one table checks each binding both ways. A
 * binding writes the new value and redraws, then calls the root's callback. When the callback
 * returns false, it puts the old value back and redraws again. Cleared hot keys show the
 * kHotKeySettings defaults, and the menu-bar icon callback returns nothing, so its choice is never
 * put back. The hero icon set is checked against a real settings controller fixture.
 */
#include "settings/general_settings_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/modifiers.h"
#include "settings/hot_key_settings.h"
#include "settings_test_support.h"

namespace corvane {
namespace {

using namespace ModifierFlag;

// Root content whose every callback logs its call ("name=value") and answers `accept`.
struct RecordingRoot {
    // The answer every bool-returning callback gives.
    bool accept = true;
    std::vector<std::string> calls;
    SettingsRootContent root;

    RecordingRoot() {
        // Each factory returns a callback that captures its name by value, so the callback
        // outlives the factory call.
        auto flag = [this](std::string name) {
            return [this, name](bool on) {
                calls.push_back(name + "=" + (on ? "on" : "off"));
                return accept;
            };
        };
        auto number = [this](std::string name) {
            return [this, name](std::int64_t value) {
                calls.push_back(name + "=" + std::to_string(value));
                return accept;
            };
        };
        auto hotKey = [this](std::string name) {
            return [this, name](const std::optional<SnippetShortcut>& s) {
                calls.push_back(name + "=" + (s ? s->key : std::string("none")));
                return accept;
            };
        };
        root.onLaunchAtLoginChanged = flag("launchAtLogin");
        root.onCustomMenuChanged = flag("customMenu");
        root.onMenuSearchChanged = flag("menuSearch");
        root.onMenuSearchResultLimitChanged = number("resultLimit");
        root.onSectionCountersChanged = flag("sectionCounters");
        root.onHintsChanged = flag("hints");
        root.onSmartSortingChanged = flag("smartSorting");
        root.onClipboardHistoryLimitChanged = number("historyLimit");
        root.onTranslationEnabledChanged = flag("translation");
        // Written out separately because this callback takes a string rather than a flag, number
        // or hot key.
        root.onTranslationTargetLanguageCodeChanged = [this](const std::string& code) {
            calls.push_back("language=" + code);
            return accept;
        };
        root.onSensitiveDataMaskingChanged = flag("masking");
        root.onOpenMenuHotKeyChanged = hotKey("openMenu");
        root.onOpenTranslateHotKeyChanged = hotKey("openTranslate");
        root.onPastePlainTextHotKeyChanged = hotKey("pastePlainText");
        root.onCycleKeyboardLayoutHotKeyChanged = hotKey("cycleLayout");
        root.onAppendSelectionHotKeyChanged = hotKey("appendSelection");
        // This callback returns nothing, so it can only log.
        root.onMenuBarIconChanged = [this](MenuBarIconOption icon) {
            calls.push_back("menuBarIcon=" + std::string(rawValue(icon)));
        };
    }
};

// Each case runs with accept true, then false. The row must show the new value when accepted and
// the starting one when refused. Each run must make exactly one logged call.
TEST(GeneralSettingsPagesTest, EachBindingKeepsAnAcceptedValueAndPutsBackARefusedOne) {
    struct Case {
        std::string name;
        // Flips or steps one value through its binding; answers what the row shows afterwards.
        std::function<std::string(RecordingRoot&)> change;
        std::string call;
        std::string shownWhenAccepted, shownWhenRefused;
    };
    auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    const std::vector<Case> cases{
        {"launch at login",
         [&](RecordingRoot& r) {
             GeneralSettingsPageValues page(r.root);
             page.launchAtLogin().set(true);
             return onOff(page.launchAtLogin().get());
         },
         "launchAtLogin=on", "on", "off"},
        {"standard menu (inverted)",
         [&](RecordingRoot& r) {
             r.root.customMenuEnabled = true;
             GeneralSettingsPageValues page(r.root);
             if (page.standardMenu().get()) return std::string("wrong start");
             page.standardMenu().set(true);
             return onOff(page.standardMenu().get()) + (page.customMenuEnabled ? " panel" : " native");
         },
         "customMenu=off", "on native", "off panel"},
        {"result limit",
         [&](RecordingRoot& r) {
             r.root.menuSearchEnabled = false;
             GeneralSettingsPageValues page(r.root);
             page.resultLimit().set(6);
             return std::to_string(page.resultLimit().get());
         },
         "resultLimit=6", "6", "5"},
        {"history limit",
         [&](RecordingRoot& r) {
             ClipboardSettingsPageValues page(r.root);
             page.historyLimit().set(4);
             return std::to_string(page.historyLimit().get());
         },
         "historyLimit=4", "4", "5"},
        {"translation switch",
         [&](RecordingRoot& r) {
             TranslationSettingsPageValues page(r.root);
             page.enabled().set(false);
             return onOff(page.isPickerEnabled());
         },
         "translation=off", "off", "on"},
        {"target language",
         [&](RecordingRoot& r) {
             TranslationSettingsPageValues page(r.root);
             page.targetLanguage().set("ja");
             return page.targetLanguage().get();
         },
         "language=ja", "ja", "en"},
        {"masking",
         [&](RecordingRoot& r) {
             PrivacySettingsPageValues page(r.root);
             page.sensitiveDataMasking().set(true);
             return onOff(page.sensitiveDataMasking().get());
         },
         "masking=on", "on", "off"},
        {"recorded hot key",
         [&](RecordingRoot& r) {
             r.root.cycleKeyboardLayoutHotKey = {"x", Control | Shift};
             ShortcutsSettingsPageValues page(r.root);
             // Row 3 is the keyboard-layout hot key, as the logged name cycleLayout shows.
             page.shortcut(3).set({"k", Command | Shift});
             return page.shortcut(3).get().key;
         },
         "cycleLayout=k", "k", "x"},
    };
    for (const Case& c : cases) {
        for (bool accept : {true, false}) {
            RecordingRoot r;
            r.accept = accept;
            // Appending accept to the message tells the two runs apart.
            EXPECT_EQ(c.change(r), accept ? c.shownWhenAccepted : c.shownWhenRefused) << c.name << accept;
            EXPECT_EQ(r.calls, std::vector<std::string>{c.call}) << c.name;
        }
    }
}

// The refusing callback already sees true. Afterwards hintsEnabled is false again, and onChange
// has run twice.
TEST(GeneralSettingsPagesTest, TheRowShowsTheNewValueWhileTheCallbackDecides) {
    RecordingRoot r;
    // Filled in after construction, since the callback is made before values exists.
    GeneralSettingsPageValues* page = nullptr;
    std::vector<bool> seenInCallback;
    r.root.onHintsChanged = [&](bool) {
        seenInCallback.push_back(page->hints().get());
        return false;
    };
    GeneralSettingsPageValues values(r.root);
    page = &values;
    int redraws = 0;
    values.onChange = [&] { ++redraws; };
    values.hints().set(true);
    EXPECT_EQ(seenInCallback, std::vector<bool>{true});
    EXPECT_FALSE(values.hintsEnabled);
    EXPECT_EQ(redraws, 2);  // written, then put back
}

TEST(GeneralSettingsPagesTest, StandardMenuReadsOnExactlyWhileTheNativeMenuIsInUse) {
    for (bool custom : {true, false}) {
        RecordingRoot r;
        r.root.customMenuEnabled = custom;
        GeneralSettingsPageValues page(r.root);
        EXPECT_EQ(page.standardMenu().get(), !custom);
        // Passing the current custom value flips the page, because standard on means custom off.
        page.standardMenu().set(custom);  // flip it
        EXPECT_EQ(r.calls, std::vector<std::string>{custom ? "customMenu=off" : "customMenu=on"});
        EXPECT_EQ(page.customMenuEnabled, !custom);
    }
}

// clear(0) and clear(2) send "none" for openMenu and pastePlainText. When accepted, the rows show
// the defaults Super+Shift+V and Ctrl+Shift+V with one redraw each. When refused, the rows keep
// their chords and nothing redraws.
TEST(GeneralSettingsPagesTest, ClearShowsTheDefaultWhenAcceptedAndLeavesTheRowWhenRefused) {
    for (bool accept : {true, false}) {
        RecordingRoot r;
        r.accept = accept;
        r.root.openMenuHotKey = {"k", Command | Shift};
        r.root.pastePlainTextHotKey = {"p", Control | Option};
        ShortcutsSettingsPageValues page(r.root);
        int redraws = 0;
        page.onChange = [&] { ++redraws; };
        page.clear(0);
        page.clear(2);
        EXPECT_EQ(r.calls, (std::vector<std::string>{"openMenu=none", "pastePlainText=none"}));
        if (accept) {
            EXPECT_EQ(page.hotKeys[0], (SnippetShortcut{"v", Command | Shift}));
            EXPECT_EQ(page.hotKeys[2], (SnippetShortcut{"v", Control | Shift}));
            EXPECT_EQ(redraws, 2);
        } else {
            EXPECT_EQ(page.hotKeys[0], (SnippetShortcut{"k", Command | Shift}));
            EXPECT_EQ(page.hotKeys[2], (SnippetShortcut{"p", Control | Option}));
            EXPECT_EQ(redraws, 0);
        }
    }
}

TEST(GeneralSettingsPagesTest, TheDefaultsShownAfterClearAreThoseOfTheHotKeyDeclaration) {
    RecordingRoot r;
    ShortcutsSettingsPageValues page(r.root);
    // The counts are checked first so each row index lines up with its declaration.
    ASSERT_EQ(kHotKeySettings.size(), ShortcutsSettingsPageValues::hotKeyCount);
    for (std::size_t row = 0; row < kHotKeySettings.size(); ++row)
        EXPECT_EQ(page.defaultShortcut(row), kHotKeySettings[row].defaultShortcut()) << row;
}

// The redraw happens before the callback is called. Because the callback returns no answer, the
// new icon stays.
TEST(GeneralSettingsPagesTest, MenuBarIconIsWrittenThenAnnouncedAndNeverPutBack) {
    RecordingRoot r;
    r.root.menuBarIcon = MenuBarIconOption::corvane;
    AppearanceSettingsPageValues page(r.root);
    page.onChange = [&] { r.calls.push_back("redraw:" + std::string(rawValue(page.menuBarIcon))); };
    page.menuBarIconChoice().set(MenuBarIconOption::bolt);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"redraw:bolt", "menuBarIcon=bolt"}));
    EXPECT_EQ(page.menuBarIconChoice().get(), MenuBarIconOption::bolt);
}

// The root comes from a real controller. The choice reads the view model's support state, and
// setting it must reach the stored support preferences and redraw at least once.
TEST(GeneralSettingsPagesTest, HeroIconSetIsReadFromAndWrittenThroughTheViewModel) {
    testing::SettingsFixture fixture;
    SettingsRootContent root = fixture.controller->makeRootView();
    AppearanceSettingsPageValues page(root);
    int redraws = 0;
    page.onChange = [&] { ++redraws; };
    EXPECT_EQ(page.heroIconSetChoice().get(),
              fixture.controller->viewModel->supportState.get().selectedHeroIconSet);
    page.heroIconSetChoice().set(HeroIconSetOption::ascii);
    EXPECT_EQ(page.heroIconSet(), HeroIconSetOption::ascii);
    EXPECT_EQ(fixture.supportPreferences.load().selectedHeroIconSet, HeroIconSetOption::ascii);
    EXPECT_GE(redraws, 1);
}

}  // namespace
}  // namespace corvane
