/*
 * Checks StringTable::parse. The whole document must be one JSON object without repeated top-level
 * keys, or parsing fails. Individual entries with no usable text are dropped quietly, and
 * "comment" is optional.
 */
#include "texts/string_table.h"

#include <gtest/gtest.h>

namespace corvane::texts {
namespace {

TEST(StringTableTest, ReadsTextAndCommentOfEachKey) {
    auto table = StringTable::parse(R"json({
        "menu.clipsHeader": {"comment": "Recent clips section header", "text": "Recent clips"},
        "menu.moreClipboardItems.format": {"comment": "More clips", "text": "More clips (%ld)"}
    })json");
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->entries().size(), 2u);
    const StringTableEntry* header = table->find("menu.clipsHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text, "Recent clips");
    EXPECT_EQ(header->comment, "Recent clips section header");
    EXPECT_EQ(table->find("menu.moreClipboardItems.format")->text, "More clips (%ld)");
    EXPECT_EQ(table->find("menu.noGroups"), nullptr);
}

TEST(StringTableTest, EntriesWithoutUsableTextCountAsUntranslated) {
    // Only "a.kept" survives: an empty, missing or non-string text, or an entry that is not an
    // object, is dropped without failing the parse. A missing comment reads as "".
    auto table = StringTable::parse(R"json({
        "a.kept": {"text": "Kept"},
        "a.empty": {"comment": "c", "text": ""},
        "a.missing": {"comment": "c"},
        "a.number": {"comment": "c", "text": 3},
        "a.plain": "not an entry object"
    })json");
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->entries().size(), 1u);
    EXPECT_EQ(table->find("a.kept")->text, "Kept");
    EXPECT_EQ(table->find("a.kept")->comment, "");
}

TEST(StringTableTest, RejectsWhatIsNotOneObjectOfUniqueKeys) {
    // Fails for an empty input, non-JSON, an array, a truncated object and a repeated top-level
    // key.
    const char* cases[] = {
        "",
        "not json",
        R"json(["a.key"])json",
        R"json({"a.key": {"text": "one"},)json",
        R"json({"a.key": {"text": "one"}, "a.key": {"text": "two"}})json",
    };
    for (const char* source : cases) {
        EXPECT_FALSE(StringTable::parse(source).has_value()) << source;
    }
}

// Duplicate detection applies only to the top-level keys, so each entry may use the same member
// names as every other entry.
TEST(StringTableTest, SameNameInsideDifferentEntriesIsNoDuplicate) {
    auto table = StringTable::parse(
        R"json({"a.one": {"text": "1", "comment": "c"}, "a.two": {"text": "2", "comment": "c"}})json");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->entries().size(), 2u);
}

}  // namespace
}  // namespace corvane::texts
