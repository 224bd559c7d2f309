// The rows that paste a clip converted into another keyboard layout, read back from the menu model.
#include "actions/keyboard_variant_rows.h"

#include <gtest/gtest.h>

#include "paste/context_paste_payload.h"

namespace corvane {
namespace {

// A target whose action does nothing; the tests only compare the row's target pointer with it and
// never fire the action.
struct Target : MenuActionTarget {
    void performMenuAction(MenuAction, const MenuItem&) override {}
};

// Each case appends one variant and reads back the row's title and payload. The expected titles
// show the rules: blanks, tabs and newlines collapse to single spaces; masking keeps the first
// letter of the mail's local part and its whole domain ("i•••@example.com"); a long name or text
// keeps its head and tail around an ellipsis. Example: the 33-letter Cyrillic text keeps its first
// 19 and last 12 letters, 32 characters in all, and the cut falls between whole letters, not
// between bytes.
TEST(KeyboardVariantRowsTest, TitlesShowNameAndTextShortenedOnOneLineAndMaskedWhileMaskingIsOn) {
    struct Case {
        KeyboardLayoutPasteVariant variant;
        bool masking;
        std::string title;
    };
    const std::string fortyCharacterName = "Layout with a very long name of forty ch";
    // Guards the long-name case: if the literal changed length, the expected "Layout … of forty
    // ch" would no longer test the 40-character shortening.
    ASSERT_EQ(fortyCharacterName.size(), 40u);
    const std::vector<Case> cases = {
        {{"ru", "Russian", "привет"}, false, "Paste as Russian: привет"},
        {{"ru", "Russian", "ivan@example.com"}, false, "Paste as Russian: ivan@example.com"},
        {{"ru", "Russian", "ivan@example.com"}, true, "Paste as Russian: i\u2022\u2022\u2022@example.com"},
        {{"ru", "Russian", "two\nlines  and\tblanks"}, false, "Paste as Russian: two lines and blanks"},
        {{"x", fortyCharacterName, "ok"}, false, "Paste as Layout \u2026 of forty ch: ok"},
        {{"ru", "Russian", "абвгдежзийклмнопрстуфхцчшщъыьэюяё"},
         false,
         "Paste as Russian: абвгдежзийклмнопрст\u2026хцчшщъыьэюяё"},
    };
    auto target = std::make_shared<Target>();
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the case's expected title.
        SCOPED_TRACE(c.title);
        auto menu = Menu::make();
        // The call reports whether it added any row; with one variant it must add exactly one.
        EXPECT_TRUE(appendKeyboardVariantMenuItems({c.variant}, *menu, c.masking, target));
        ASSERT_EQ(menu->numberOfItems(), 1);
        const auto& item = menu->items().front();
        EXPECT_EQ(item->title(), c.title);
        // The row pastes the whole text, unmasked, after switching to its layout.
        const auto payload = contextPastePayload(item->representedObject());
        // Stops this case before the dereference below if the row carries no paste payload.
        ASSERT_TRUE(payload);
        // The payload holds the full text even when the title is masked or shortened.
        EXPECT_EQ((*payload)->value, c.variant.value);
        EXPECT_EQ((*payload)->targetKeyboardLayoutID, c.variant.targetLayoutID);
    }
}

TEST(KeyboardVariantRowsTest, OneRowPerVariantInOrderWithTheKeyboardSymbolAndTheAction) {
    auto target = std::make_shared<Target>();
    auto menu = Menu::make();
    const std::vector<KeyboardLayoutPasteVariant> variants = {{"us", "English (US)", "asd"},
                                                              {"fr", "French", "qsd"}};
    EXPECT_TRUE(appendKeyboardVariantMenuItems(variants, *menu, false, target));
    ASSERT_EQ(menu->numberOfItems(), 2);
    EXPECT_EQ(menu->items()[0]->title(), "Paste as English (US): asd");
    EXPECT_EQ(menu->items()[1]->title(), "Paste as French: qsd");
    // Every row shares the same action and target and a template keyboard image 18 points wide,
    // and none has a key equivalent or modifier.
    for (const auto& item : menu->items()) {
        EXPECT_EQ(item->action(), MenuAction::pasteContextValue);
        EXPECT_EQ(item->target(), target);
        EXPECT_EQ(item->image().assetName, "keyboard");
        EXPECT_TRUE(item->image().isTemplate);
        EXPECT_EQ(item->image().pointWidth, 18);
        EXPECT_TRUE(item->keyEquivalent().empty());
        EXPECT_EQ(item->keyEquivalentModifierMask(), 0u);
    }

    // An empty list adds no row and returns false, so a caller can tell that nothing was added.
    auto empty = Menu::make();
    EXPECT_FALSE(appendKeyboardVariantMenuItems({}, *empty, false, target));
    EXPECT_EQ(empty->numberOfItems(), 0);
}

}  // namespace
}  // namespace corvane
