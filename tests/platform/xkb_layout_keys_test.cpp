// Keymaps compiled from rules names: group names, what the keys of a group type, and source ids.
#include "platform/xkb_layout_keys.h"

#include <gtest/gtest.h>

#include "platform/physical_keys.h"

namespace corvane {
namespace {

// The layout and variant lists pair by position, so "nodeadkeys" applies only to the third group,
// de. Each case is a group, a key code and a shift state with the text expected.
TEST(XkbLayoutKeysTest, ReadsWhatEachKeyTypesInEachGroup) {
    const XkbKeymapPtr keymap = compileXkbKeymap("us,ru,de", ",,nodeadkeys");
    ASSERT_TRUE(keymap);
    ASSERT_EQ(xkbGroupCount(keymap), 3u);
    EXPECT_EQ(xkbGroupName(keymap, 0), "English (US)");
    EXPECT_EQ(xkbGroupName(keymap, 1), "Russian");
    struct Case {
        std::uint32_t group;
        std::uint16_t keyCode;
        bool shift;
        std::u32string text;
    };
    const std::vector<Case> cases = {
        {0, 5, false, U"g"},  {0, 5, true, U"G"},   {1, 5, false, U"п"},  {1, 5, true, U"П"},
        {2, 16, false, U"z"}, {0, 27, false, U"-"}, {1, 33, false, U"х"}, {1, 50, false, U"ё"},
        {0, 49, true, U" "},  {0, 53, false, U""},  // keys outside the table (Escape): nothing
        {0, 127, false, U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.keyCode));
        // Each case builds a fresh XkbLayoutKeys over the shared keymap for its group.
        EXPECT_EQ(XkbLayoutKeys(keymap, c.group).keyText(c.keyCode, c.shift), c.text);
    }
}

// An unknown layout gives a null keymap, and a null keymap types nothing instead of failing.
// Splitting "" gives one empty name, not an empty list. The variant is added in parentheses only
// when it is non-empty.
TEST(XkbLayoutKeysTest, UnknownNamesGiveNoKeymapAndListsSplitIntoIDs) {
    EXPECT_FALSE(compileXkbKeymap("no-such-layout"));
    EXPECT_EQ(XkbLayoutKeys(nullptr, 0).keyText(0, false), U"");
    EXPECT_EQ(splitXkbList("us,ru"), (std::vector<std::string>{"us", "ru"}));
    EXPECT_EQ(splitXkbList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(xkbSourceID("de", "nodeadkeys"), "de(nodeadkeys)");
    EXPECT_EQ(xkbSourceID("us", ""), "us");
}

// Key codes 27 (AE11) and 50 (TLDE) have typing names, while xkbKeyNameForKeyCode rejects them.
// Code 53 has neither.
TEST(XkbLayoutKeysTest, TypingKeysAddThePunctuationKeysToTheShortcutPositions) {
    EXPECT_EQ(typingKeyXkbName(0), "AC01");
    EXPECT_EQ(typingKeyXkbName(49), "SPCE");
    EXPECT_EQ(typingKeyXkbName(27), "AE11");
    EXPECT_EQ(typingKeyXkbName(50), "TLDE");
    EXPECT_EQ(typingKeyXkbName(53), std::nullopt);
    // Shortcuts still know only letters, digits and Space.
    EXPECT_EQ(xkbKeyNameForKeyCode(27), std::nullopt);
}

}  // namespace
}  // namespace corvane
