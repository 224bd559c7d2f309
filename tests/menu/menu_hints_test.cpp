// The hint row: the choice per opening, the counters behind it and the row itself.
#include <gtest/gtest.h>

#include "menu/menu_hints.h"
#include "paste/hot_key_shortcuts.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_user_defaults.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

TEST(MenuHints, EverySecondChoiceTeachesKeepClipboardUntilOptionModeIsFamiliar) {
    struct Case {
        std::optional<std::int64_t> uses;
        std::vector<std::string> choices;
    };
    const auto list = MenuHints::hintTexts();
    const auto keep = texts::hintModifierKeepClipboard();
    // The seeded source walks the list, one step per random choice.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, {list[0], keep, list[1], keep}},
             {49, {list[0], keep, list[1], keep}},
             {50, {list[0], list[1], list[2], list[3]}},
             {80, {list[0], list[1], list[2], list[3]}},
         }) {
        SimUserDefaults defaults;
        if (c.uses) defaults.set("altModeUsageCount", *c.uses);
        std::size_t next = 0;
        MenuHints hints(defaults, [&](std::size_t count) { return next++ % count; });
        std::vector<std::string> choices;
        for (int i = 0; i < 4; ++i) choices.push_back(hints.nextMenuHint().value_or("<none>"));
        EXPECT_EQ(choices, c.choices);
        EXPECT_EQ(defaults.optionalInteger("altHintMenuOpenCount"), 4);
    }
}

TEST(MenuHints, TheSearchHintIsNeverChosenWhileMenuSearchIsOff) {
    const auto search = texts::hintMenuSearch();
    for (bool searchOn : {true, false}) {
        SimUserDefaults defaults;
        defaults.set("menuSearchEnabled", searchOn);
        defaults.set("altModeUsageCount", std::int64_t{50});
        std::size_t next = 0;
        MenuHints hints(defaults, [&](std::size_t count) { return next++ % count; });
        int shown = 0;
        for (std::size_t i = 0; i < MenuHints::hintTexts().size(); ++i)
            if (hints.nextMenuHint() == search) ++shown;
        EXPECT_EQ(shown, searchOn ? 1 : 0) << searchOn;
    }
}

TEST(MenuHints, HintsOffShowNothingAndCountNothing) {
    SimUserDefaults defaults;
    defaults.set("hintsEnabled", false);
    MenuHints hints(defaults, [](std::size_t) { return 0; });
    EXPECT_FALSE(hints.nextMenuHint());
    auto menu = Menu::make();
    EXPECT_FALSE(hints.appendHintRow(*menu));
    EXPECT_EQ(menu->numberOfItems(), 0u);
    EXPECT_FALSE(defaults.object("altHintMenuOpenCount"));
}

TEST(MenuHints, OptionModeUsesStopAtFifty) {
    SimUserDefaults defaults;
    MenuHints hints(defaults);
    for (int i = 0; i < 60; ++i) hints.countOptionModeUse();
    EXPECT_EQ(defaults.optionalInteger("altModeUsageCount"), 50);
}

TEST(MenuHints, TheRowKeepsTheOpeningsHintThroughRebuilds) {
    SimUserDefaults defaults;
    std::size_t next = 3;
    MenuHints hints(defaults, [&](std::size_t count) { return next++ % count; });
    hints.setOpenMenuHintText(hints.nextMenuHint());
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        auto menu = Menu::make();
        ASSERT_TRUE(hints.appendHintRow(*menu));
        const auto& row = menu->itemAt(0);
        EXPECT_EQ(row->title(), MenuHints::hintTexts()[3]);
        EXPECT_FALSE(row->isEnabled());
        EXPECT_FALSE(row->action());
        EXPECT_EQ(row->image().assetName, "lightbulb");
    }
    // Closed again: a rebuild shows a random hint and counts nothing.
    hints.setOpenMenuHintText(std::nullopt);
    auto menu = Menu::make();
    ASSERT_TRUE(hints.appendHintRow(*menu));
    EXPECT_EQ(menu->itemAt(0)->title(), MenuHints::hintTexts()[4]);
    EXPECT_EQ(defaults.optionalInteger("altHintMenuOpenCount"), 1);
}

// Alt held shows the standard menu's action submenus, and a pick of a clip with Alt held pastes and keeps
// the clipboard (in the panel and in those submenus). The hints that name Alt say one of these two
// things and nothing else: the keep-clipboard hint, and the plain-text hint, which names the plain-text
// row of a text clip's submenu (the panel shows that submenu too, Alt held or not).
TEST(MenuHints, TheHintsThatNameAltTeachKeepingTheClipboardOrThePlainTextRow) {
    struct Case {
        std::string hint;
        const char* mustSay;
        const char* mustNotSay;
    };
    const Case cases[] = {
        {texts::hintModifierKeepClipboard(), "clipboard", "plain text"},
        {texts::hintModifierPlainText(), "submenu", "clipboard"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.hint.find("Alt"), std::string::npos) << c.hint;
        EXPECT_NE(c.hint.find(c.mustSay), std::string::npos) << c.hint;
        EXPECT_EQ(c.hint.find(c.mustNotSay), std::string::npos) << c.hint;
    }
    EXPECT_NE(texts::hintModifierPlainText().find(texts::menuPastePlainTextNow()), std::string::npos);
    int naming = 0;
    for (const auto& hint : MenuHints::hintTexts())
        if (hint.find("Alt") != std::string::npos) ++naming;
    EXPECT_EQ(naming, 1);
}

// A hint names a default hot key in the words the Shortcuts page and the menus show it with, so that the
// chord a user reads in the hint is the one the settings list.
TEST(MenuHints, TheHintsNameTheDefaultHotKeysAsTheSettingsShowThem) {
    struct Case {
        std::string hint;
        std::string chord;
    };
    const auto shown = [](std::uint32_t id) {
        return hotKeyDisplayString(configurableHotKey(id)->defaultShortcut());
    };
    std::string quickPaste = modifierDisplayPrefix(ModifierFlag::Control | ModifierFlag::Command);
    quickPaste.pop_back();  // "Ctrl+Super" and a digit
    const Case cases[] = {
        {texts::hintHotkeyOpenMenu(), shown(HotKeyId::openMenu)},
        {texts::hintHotkeyOpenTranslate(), shown(HotKeyId::openTranslate)},
        {texts::hintHotkeyAppendCopy(), shown(HotKeyId::appendSelection)},
        {texts::hintRecentShortcuts(), quickPaste + " "},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.hint.find(c.chord), std::string::npos) << c.hint << " / " << c.chord;
}

}  // namespace
}  // namespace corvane
