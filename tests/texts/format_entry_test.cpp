/*
 * Checks fillFormatEntry, which fills a format text with its arguments and falls back to the key
 * when the text does not fit them. A text fits only when each placeholder matches the type of the
 * argument at its position (in order or by explicit position) and there are exactly as many as
 * there are arguments. A printf width is not accepted either. For a literal key that itself
 * contains placeholders, the fallback fills the key instead, so the user still sees the number.
 */
#include "texts/format_entry.h"

#include <gtest/gtest.h>

namespace corvane::texts {
namespace {

TEST(FormatEntryTest, FillsTheTextOrFallsBackToTheKey) {
    struct Case {
        const char* what;
        std::string key;
        std::string text;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Passing the key as the text matches what a lookup gives for a missing key. A dotted key has
    // no placeholders and so never fits its arguments, which is why the key itself comes back.
    const Case cases[] = {
        {"fitting text",
         "menu.moreClipboardItems.format",
         "More clips (%ld)",
         {std::int64_t{3}},
         "More clips (3)"},
        {"positional placeholders",
         "settings.snippets.importComplete.format",
         "%2$ld groups, %1$ld snippets",
         {std::int64_t{5}, std::int64_t{2}},
         "2 groups, 5 snippets"},
        {"key missing from the table",
         "menu.moreClipboardItems.format",
         "menu.moreClipboardItems.format",
         {std::int64_t{3}},
         "menu.moreClipboardItems.format"},
        {"text where a number belongs",
         "menu.moreClipboardItems.format",
         "%@ more",
         {std::int64_t{3}},
         "menu.moreClipboardItems.format"},
        {"more placeholders than arguments",
         "review.prompt.topItem.format",
         "%ld. %@ (%ld) %@",
         {std::int64_t{1}, std::string("Hello"), std::int64_t{4}},
         "review.prompt.topItem.format"},
        {"printf width",
         "imageEditor.output.format",
         "%5ld × %ld",
         {std::int64_t{800}, std::int64_t{600}},
         "imageEditor.output.format"},
        {"empty text argument",
         "settings.group.description.format",
         "Snippets in “%@”",
         {std::string()},
         "Snippets in “”"},
        {"literal key missing from the table",
         "%lld / 4,000",
         "%lld / 4,000",
         {std::int64_t{12}},
         "12 / 4,000"},
        {"broken translation of a literal key",
         "%lld / 4,000",
         "%@ / 4.000",
         {std::int64_t{12}},
         "12 / 4,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillFormatEntry(c.key, c.text, c.args), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace corvane::texts
