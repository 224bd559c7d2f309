// Typing into the open status menu on the simulated presenter, monitors and loop: every edit of the
// field refreshes the rows below it on the next turn of the loop, the field keeps its focus and caret,
// option mode and Control shape the new rows, and typed keys reach the field wherever the focus is.
#include <gtest/gtest.h>

#include "assemblies_fixture.h"
#include "menu/menu_tags.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "texts/catalogue.h"

namespace corvane::testing {
namespace {

KeyEvent typed(std::string characters, std::uint64_t modifiers = 0, std::uint16_t keyCode = KeyCode::Other) {
    KeyEvent event;
    event.type = EventType::keyDown;
    event.keyCode = keyCode;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = modifiers;
    return event;
}

struct SearchFixture {
    SearchFixture() {
        sim.defaults.set("hintsEnabled", false);
        sim.defaults.set("translationEnabled", false);
        menus = std::make_unique<SimMenus>(sim);
        menus->launch();
        for (const char* text : {"alpha one", "beta two", "Crème brûlée", "gamma beta"}) {
            sim.pasteboard.simulateCopyString(text);
            sim.advance(1.0);
        }
        sim.advance(1.0);
    }
    void open() {
        sim.menuPresenter.popUp(menus->assembly.menu(), {});
        sim.loop.runPending();
    }
    SimMenuSearchFieldView* field() const {
        return dynamic_cast<SimMenuSearchFieldView*>(menus->assembly.statusMenu().menuSearchField().get());
    }
    // Types into the field as the user does, and lets the queued refresh run.
    void type(const std::string& text) {
        field()->type(text);
        sim.loop.runPending();
    }
    // The titles of the result rows (between the search row's separator and the next separator).
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        const auto& menu = *menus->assembly.menu();
        const auto from = menus->assembly.statusMenu().indexAfterMenuSearchRow();
        if (!from) return {"(no search row)"};
        for (std::size_t i = *from; i < menu.numberOfItems() && !menu.itemAt(i)->isSeparatorItem(); ++i) {
            if (menu.itemAt(i)->title() == texts::menuClipsHeader()) return {};
            out.push_back(menu.itemAt(i)->title());
        }
        return out;
    }

    SimApp sim;
    std::unique_ptr<SimMenus> menus;
};

TEST(MenuSearchTyping, EachKeystrokeRefreshesTheRowsBelowTheFieldOnTheNextTurn) {
    SearchFixture f;
    f.open();
    auto* field = f.field();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->focused);  // the first paint gives the field the focus
    const auto searchRow = f.menus->assembly.menu()->itemAt(0);
    const int rowsMade = f.sim.menuItemViews.searchRowsMade;

    field->type("b");
    // The refresh is queued: the rows are still those of the empty query.
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "b");
    EXPECT_EQ(f.results(), std::vector<std::string>{});
    f.sim.loop.runPending();
    f.type("eta");
    EXPECT_EQ(f.results(), (std::vector<std::string>{"gamma beta", "beta two"}));
    EXPECT_EQ(f.menus->assembly.menu()->itemAt(0), searchRow);
    EXPECT_EQ(f.field(), field);
    EXPECT_EQ(f.sim.menuItemViews.searchRowsMade, rowsMade);
    EXPECT_TRUE(f.sim.menuPresenter.isOpen());

    // Deleting back to nothing shows the whole menu again.
    for (int i = 0; i < 4; ++i) field->backspace();
    f.sim.loop.runPending();
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "");
    EXPECT_EQ(f.results(), std::vector<std::string>{});
}

TEST(MenuSearchTyping, ActionAndNoticeOfOneEditRefreshOnce) {
    SearchFixture f;
    f.open();
    auto* field = f.field();
    auto& open = f.menus->assembly.openMenu();
    field->text = "beta";
    const auto before = f.sim.loop.pendingCount();
    open.menuSearchFieldAction(*field);
    open.controlTextDidChange(field);  // the second finds the query unchanged
    EXPECT_EQ(f.sim.loop.pendingCount(), before + 1);
    f.sim.loop.runPending();
    EXPECT_EQ(f.results().size(), 2u);

    // A notice from a field that is no longer the menu's is not heard.
    SimMenuSearchFieldView stray;
    stray.text = "alpha";
    open.controlTextDidChange(&stray);
    open.controlTextDidChange(nullptr);
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "beta");
}

TEST(MenuSearchTyping, TheCaretStaysAtTheEndAfterCharactersOfSeveralCodeUnits) {
    SearchFixture f;
    f.open();
    for (const std::string piece : {"b", "😀", "e", "👍🏽", "é"}) {
        f.type(piece);
        auto* field = f.field();
        EXPECT_TRUE(field->focused) << piece;
        EXPECT_EQ(field->caret, utf16Length(field->text)) << piece;
    }
    EXPECT_EQ(f.field()->text, "b😀e👍🏽é");
    EXPECT_EQ(f.field()->caret, 9u);
}

TEST(MenuSearchTyping, DiacriticsAndMaskingAsTheUserTypesThem) {
    SearchFixture f;
    f.sim.pasteboard.simulateCopyString("4111 1111 1111 1111");
    f.sim.advance(2.0);
    f.open();
    f.type("creme");
    EXPECT_EQ(f.results(), std::vector<std::string>{"Crème brûlée"});
    for (int i = 0; i < 5; ++i) f.field()->backspace();
    f.type("4111");
    EXPECT_EQ(f.results(), std::vector<std::string>{});
    f.sim.defaults.set("sensitiveDataMaskingEnabled", false);
    f.type(" ");
    EXPECT_EQ(f.results(), std::vector<std::string>{"4111 1111 1111 1111"});
}

TEST(MenuSearchTyping, InOptionModeTheNewRowsGetSubmenusAndControlRetitlesThem) {
    SearchFixture f;
    f.open();
    // Alt went down, but the poll has not seen it yet: the rows are built plain and then given
    // placeholders by the refresh, which finds option mode on.
    f.sim.eventMonitors.setModifierFlags(ModifierFlag::Option);
    f.type("beta");
    f.sim.loop.runPending();
    EXPECT_TRUE(f.menus->assembly.statusMenu().isOptionModeActiveInOpenMenu());
    const auto from = *f.menus->assembly.statusMenu().indexAfterMenuSearchRow();
    for (std::size_t i = from; i < from + 2; ++i) {
        const auto row = f.menus->assembly.menu()->itemAt(i);
        ASSERT_TRUE(row->submenu()) << row->title();
        EXPECT_TRUE(isPlaceholderMenu(row->submenu()) || row->submenu()->numberOfItems() > 1) << row->title();
    }
    // Typed on in option mode: rows with their action submenus.
    f.type(" ");
    f.field()->backspace();
    f.sim.loop.runPending();
    for (std::size_t i = from; i < from + 2; ++i) EXPECT_TRUE(f.menus->assembly.menu()->itemAt(i)->submenu());

    f.sim.eventMonitors.setModifierFlags(ModifierFlag::Control);
    KeyEvent control;
    control.type = EventType::flagsChanged;
    control.modifierFlags = ModifierFlag::Control;
    f.sim.eventMonitors.deliverLocal(control);
    f.field()->backspace();
    f.field()->backspace();
    f.sim.loop.runPending();
    EXPECT_EQ(f.results(), (std::vector<std::string>{texts::menuPasteWithEditItemFormat("gamma beta"),
                                                     texts::menuPasteWithEditItemFormat("beta two")}));
}

TEST(MenuSearchTyping, TypedKeysReachTheFieldWhenARowHasTheFocus) {
    struct Case {
        std::string name;
        KeyEvent event;
        bool routed;
    };
    const std::vector<Case> cases = {
        {"a letter", typed("b"), true},
        {"a character of several code units", typed("😀"), true},
        {"a space", typed(" "), true},
        {"a capital", typed("B", ModifierFlag::Shift), true},
        {"Escape closes the menu", typed("\x1b", 0, KeyCode::Escape), false},
        {"an arrow navigates", typed("", 0, KeyCode::DownArrow), false},
        {"Return picks the row", typed("\r", 0, KeyCode::Return), false},
        {"Control is no typing", typed("b", ModifierFlag::Control), false},
    };
    for (const auto& c : cases) {
        SearchFixture f;
        f.open();
        f.type("g");
        auto* field = f.field();
        field->focused = false;  // the arrow keys moved the focus to a row
        const auto through = f.sim.eventMonitors.deliverLocal(c.event);
        EXPECT_EQ(!through.has_value(), c.routed) << c.name;
        EXPECT_EQ(field->focused, c.routed) << c.name;
        EXPECT_EQ(field->text, c.routed ? "g" + c.event.characters : "g") << c.name;
        if (c.routed) {
            EXPECT_EQ(field->caret, utf16Length(field->text)) << c.name;
        }
        EXPECT_TRUE(f.sim.menuPresenter.isOpen()) << c.name;
    }
    // With the field focused the key goes on to it untouched.
    SearchFixture f;
    f.open();
    EXPECT_TRUE(f.sim.eventMonitors.deliverLocal(typed("b")).has_value());
    EXPECT_EQ(f.field()->text, "");
}

TEST(MenuSearchTyping, ReopeningShowsAnEmptyFieldAndUnfilteredSections) {
    SearchFixture f;
    f.open();
    f.type("beta");
    EXPECT_FALSE(f.results().empty());
    f.sim.menuPresenter.simulateDismiss();
    f.sim.loop.runPending();
    f.open();
    EXPECT_EQ(f.field()->text, "");
    EXPECT_EQ(f.results(), std::vector<std::string>{});
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "");
}

TEST(MenuSearchTyping, SearchSwitchedOffWhileOpenRebuildsTheWholeMenu) {
    SearchFixture f;
    f.open();
    f.field()->type("beta");
    f.sim.defaults.set("menuSearchEnabled", false);
    f.sim.loop.runPending();
    EXPECT_FALSE(f.menus->assembly.statusMenu().menuSearchField());
    EXPECT_EQ(f.menus->assembly.statusMenu().menuSearchQuery(), "");
    EXPECT_EQ(f.menus->assembly.menu()->itemAt(0)->title(), texts::menuClipsHeader());
    EXPECT_EQ(f.menus->assembly.menu()->itemAt(1)->title(), "gamma beta");
    EXPECT_EQ(f.menus->assembly.menu()->itemAt(2)->title(), "Crème brûlée");
}

}  // namespace
}  // namespace corvane::testing
