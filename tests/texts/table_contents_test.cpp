// Checks the shipped string tables against the keys the application uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/format.h"
#include "expected_entries.h"
#include "texts/embedded_string_tables.h"
#include "texts/string_table.h"

namespace corvane {
namespace {

using texts::EmbeddedStringTable;
using texts::StringTable;

// Parses one embedded table's JSON. On a parse failure it records a non-fatal failure naming the
// language and returns a default-constructed table, so the calling test keeps running and reports
// the keys it then cannot find.
StringTable parsedTable(const EmbeddedStringTable& embedded) {
    auto table = StringTable::parse(embedded.json);
    EXPECT_TRUE(table.has_value()) << embedded.language << " does not parse";
    return table.value_or(StringTable{});
}

// The first embedded table whose language is exactly "en" is used. Without one, the test fails
// here and gets a default table, so the later ASSERT_NE on find stops at the first key.
StringTable englishTable() {
    for (const EmbeddedStringTable& embedded : texts::embeddedStringTables()) {
        if (embedded.language == "en") return parsedTable(embedded);
    }
    ADD_FAILURE() << "no English table";
    return {};
}

// Distinct values per argument, so that each can be found in the filled text.
Args markerArgs(const std::vector<ArgKind>& kinds) {
    // The index feeds both kinds of marker, so kinds {number, text} give {7301, "<arg2>"}. No
    // marker can be mistaken for another or for ordinary text.
    Args args;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == ArgKind::number) {
            args.emplace_back(std::int64_t{7301 + static_cast<std::int64_t>(i)});
        } else {
            args.emplace_back("<arg" + std::to_string(i + 1) + ">");
        }
    }
    return args;
}

// The search resumes one character after each hit, so overlapping matches count: "aaa" holds "aa"
// twice.
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// A text argument is its own marker. A number is looked for as formatInteger writes it, e.g. 7301.
std::string argText(const FormatArg& arg) {
    if (const auto* text = std::get_if<std::string>(&arg)) return *text;
    return formatInteger(std::get<std::int64_t>(arg));
}

// Why a format text does not hold exactly one fitting placeholder per argument; empty when it does.
std::string formatProblem(const std::string& text, const std::vector<ArgKind>& kinds) {
    Args args = markerArgs(kinds);
    auto filled = formatText(text, args);
    if (!filled) return "placeholders do not fit the arguments";
    // A count of zero catches a dropped argument, as "More clips" with one number. A count of two
    // catches a repeated one, as "%1$@ and again %1$@".
    for (const FormatArg& arg : args) {
        if (occurrences(*filled, argText(arg)) != 1)
            return "argument " + argText(arg) + " is not used exactly once";
    }
    return {};
}

TEST(TableContentsTest, EveryUsedKeyHasACommentAndAnEnglishText) {
    StringTable english = englishTable();
    std::vector<std::string_view> keys;
    for (const PlainEntry& entry : plainEntries()) keys.push_back(entry.key);
    for (const FormatEntry& entry : formatEntries()) keys.push_back(entry.key);
    // Pins the combined number of plain and format entries. Adding or removing an entry without
    // changing this count fails the test.
    ASSERT_EQ(keys.size(), 440u);
    for (std::string_view key : keys) {
        // ASSERT rather than EXPECT, because the next lines dereference the entry.
        const texts::StringTableEntry* entry = english.find(key);
        ASSERT_NE(entry, nullptr) << key << " is not in the English table";
        EXPECT_FALSE(entry->comment.empty()) << key << " has no translator comment";
        EXPECT_FALSE(entry->text.empty()) << key;
    }
}

TEST(TableContentsTest, TablesHoldOnlyKeysTheApplicationUses) {
    std::set<std::string_view> used;
    for (const PlainEntry& entry : plainEntries()) used.insert(entry.key);
    for (const FormatEntry& entry : formatEntries()) used.insert(entry.key);
    for (const EmbeddedStringTable& embedded : texts::embeddedStringTables()) {
        StringTable table = parsedTable(embedded);
        // Any key in any language's table that the application never asks for fails, reported with
        // that language.
        for (const auto& [key, entry] : table.entries()) {
            EXPECT_TRUE(used.contains(key)) << embedded.language << ": unknown key " << key;
        }
    }
}

TEST(TableContentsTest, FormatTextsTakeExactlyTheirArguments) {
    for (const EmbeddedStringTable& embedded : texts::embeddedStringTables()) {
        StringTable table = parsedTable(embedded);
        for (const FormatEntry& entry : formatEntries()) {
            const texts::StringTableEntry* found = table.find(entry.key);
            if (found == nullptr) continue;  // untranslated: the English text is used
            EXPECT_EQ(formatProblem(found->text, entry.kinds), "") << embedded.language << ": " << entry.key;
        }
        for (const PlainEntry& entry : plainEntries()) {
            const texts::StringTableEntry* found = table.find(entry.key);
            if (found == nullptr) continue;
            // A plain text must come back from formatText unchanged when given no arguments. Any
            // other result, including a failed fill, means the text holds a placeholder.
            EXPECT_EQ(formatText(found->text, {}), found->text)
                << embedded.language << ": " << entry.key << " holds a placeholder";
        }
    }
}

TEST(TableContentsTest, FormatCheckCatchesWrongPlaceholders) {
    struct Case {
        std::string text;
        std::vector<ArgKind> kinds;
        bool fits;
    };
    // The cases fail in different ways. The third uses a text placeholder for a number. The fourth
    // leaves out an argument. The fifth and sixth reach the single argument twice. The last has no
    // placeholder at all. The second shows that positional placeholders may reorder the arguments.
    const Case cases[] = {
        {"Paste part %ld: %@", {ArgKind::number, ArgKind::text}, true},
        {"%2$@ is part %1$ld", {ArgKind::number, ArgKind::text}, true},
        {"Paste part %@: %@", {ArgKind::number, ArgKind::text}, false},
        {"Paste part %ld", {ArgKind::number, ArgKind::text}, false},
        {"%@ and again %1$@", {ArgKind::text}, false},
        {"%1$@ and again %1$@", {ArgKind::text}, false},
        {"More clips", {ArgKind::number}, false},
    };
    for (const Case& c : cases) {
        // Only whether a reason is given is compared, not its wording.
        EXPECT_EQ(formatProblem(c.text, c.kinds).empty(), c.fits) << c.text;
    }
}

// The menus and the custom panel recognise these rows by their titles, so no two may read alike.
TEST(TableContentsTest, TitlesRecognisedByTextAreDistinct) {
    StringTable english = englishTable();
    const char* keys[] = {
        "hint.hotkey.openMenu",        "hint.hotkey.openTranslate",
        "hint.hotkey.appendCopy",      "hint.modifier.plainText",
        "hint.modifier.keepClipboard", "hint.smartFolders",
        "hint.recentShortcuts",        "hint.menuSearch",
        "hint.disableHints",           "menu.translate",
        "menu.pastePlainTextNow",      "menu.pasteWithEditNow",
        "menu.pasteKeepClipboardNow",
    };
    std::set<std::string> seen;
    for (const char* key : keys) {
        ASSERT_NE(english.find(key), nullptr) << key;
        // insert().second is false when this row's English text equals an earlier row's, which
        // names the later key of the pair.
        EXPECT_TRUE(seen.insert(english.find(key)->text).second) << key << " reads like another row";
    }
}

std::string fileContent(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exactly as stored, so the comparison with the embedded JSON sees
    // no newline translation.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(TableContentsTest, EveryTableFileIsCompiledIn) {
    std::map<std::string, std::string> files;
    // Only .json files count, keyed by stem, so "en.json" becomes "en". The directory comes from
    // the CORVANE_STRINGS_DIR macro.
    for (const auto& item : std::filesystem::directory_iterator(CORVANE_STRINGS_DIR)) {
        if (item.path().extension() == ".json") files[item.path().stem().string()] = fileContent(item.path());
    }
    std::map<std::string, std::string> embedded;
    for (const EmbeddedStringTable& table : texts::embeddedStringTables()) {
        embedded[std::string(table.language)] = std::string(table.json);
    }
    EXPECT_TRUE(files.contains("en"));
    // Comparing the whole maps fails on a file that is not embedded, on an embedded table with no
    // file, and on any difference in content.
    EXPECT_EQ(embedded, files);
}

}  // namespace
}  // namespace corvane
