// The physical-key table: shortcut characters, their US key codes and their XKB key names.
#include "platform/physical_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane {
namespace {

// Each row must round-trip both ways: from character to code and back, and from code to XKB name
// and back.
TEST(PhysicalKeysTest, EveryLetterAndDigitHasItsCodeAndPosition) {
    struct Row {
        char character;
        std::uint16_t code;
        const char* xkbName;
    };
    // Rows go by ascending code, so the letters are out of alphabetical order. Codes skipped
    // between rows have no letter or digit.
    const std::vector<Row> table = {
        {'a', 0, "AC01"},  {'s', 1, "AC02"},  {'d', 2, "AC03"},  {'f', 3, "AC04"},  {'h', 4, "AC06"},
        {'g', 5, "AC05"},  {'z', 6, "AB01"},  {'x', 7, "AB02"},  {'c', 8, "AB03"},  {'v', 9, "AB04"},
        {'b', 11, "AB05"}, {'q', 12, "AD01"}, {'w', 13, "AD02"}, {'e', 14, "AD03"}, {'r', 15, "AD04"},
        {'y', 16, "AD06"}, {'t', 17, "AD05"}, {'1', 18, "AE01"}, {'2', 19, "AE02"}, {'3', 20, "AE03"},
        {'4', 21, "AE04"}, {'6', 22, "AE06"}, {'5', 23, "AE05"}, {'9', 25, "AE09"}, {'7', 26, "AE07"},
        {'8', 28, "AE08"}, {'0', 29, "AE10"}, {'o', 31, "AD09"}, {'u', 32, "AD07"}, {'i', 34, "AD08"},
        {'p', 35, "AD10"}, {'l', 37, "AC09"}, {'j', 38, "AC07"}, {'k', 40, "AC08"}, {'n', 45, "AB06"},
        {'m', 46, "AB07"},
    };
    std::set<std::uint16_t> codes;
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(1, row.character));
        EXPECT_EQ(keyCodeForCharacter(std::string(1, row.character)), row.code);
        EXPECT_EQ(characterForKeyCode(row.code), std::string(1, row.character));
        EXPECT_EQ(xkbKeyNameForKeyCode(row.code), row.xkbName);
        EXPECT_EQ(keyCodeForXkbKeyName(row.xkbName), row.code);
        codes.insert(row.code);
    }
    // Every code below 200 that is not in the table, such as 10 or 24, must give no character, so
    // the table is the whole character mapping in that range.
    for (std::uint16_t code = 0; code < 200; ++code) {
        if (codes.count(code) == 0) {
            EXPECT_EQ(characterForKeyCode(code), std::nullopt) << code;
        }
    }
}

TEST(PhysicalKeysTest, CharacterLookupTakesTheFirstCharacterLowerCased) {
    // "V" is lower-cased to 'v' and gives code 9; "xyz" is looked up by its first character 'x'
    // and gives 7.
    EXPECT_EQ(keyCodeForCharacter("V"), 9);
    EXPECT_EQ(keyCodeForCharacter("xyz"), 7);
    EXPECT_EQ(keyCodeForCharacter(""), std::nullopt);
    // A non-ASCII first character, punctuation and a space have no code. Code 49 still has the XKB
    // name "SPCE", so XKB names cover codes that the character lookup does not.
    EXPECT_EQ(keyCodeForCharacter("é"), std::nullopt);
    EXPECT_EQ(keyCodeForCharacter(","), std::nullopt);
    EXPECT_EQ(keyCodeForCharacter(" "), std::nullopt);
    EXPECT_EQ(xkbKeyNameForKeyCode(49), "SPCE");
    // An XKB name missing from the mapping gives nullopt, not a nearby code.
    EXPECT_EQ(keyCodeForXkbKeyName("AE11"), std::nullopt);
}

}  // namespace
}  // namespace corvane
