// The checks that stop the build when the English table cannot make a sound catalogue, and the
// accessors made from a sound one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "texts/generator/catalogue_code.h"
#include "texts/generator/catalogue_table.h"
#include "texts/string_table.h"

namespace corvane::texts::generator {
namespace {

// Joins every problem with a trailing newline. An empty result means the table had no problems,
// which the tests assert directly.
std::string problemsOf(const CatalogueTable& table) {
    std::string all;
    for (const std::string& problem : table.problems) all += problem + "\n";
    return all;
}

TEST(CatalogueGeneratorTest, NamesAccessorsAfterTheirKeys) {
    // Dotted keys become camel case, joining segment by segment. A segment of digits is kept as it
    // is, and a single lowercase segment stays unchanged. Keys with spaces, '%', hyphens, a
    // leading capital, or empty segments from doubled, leading or trailing dots get no name, and
    // neither does the empty key. Such entries must declare a "name".
    const std::pair<const char*, const char*> cases[] = {
        {"app.name", "appName"},
        {"menu.pasteWithEdit.itemFormat", "menuPasteWithEditItemFormat"},
        {"imageEditor.size.1024", "imageEditorSize1024"},
        {"menu", "menu"},
        {"Lock aspect", ""},  // English text: the table names it
        {"W", ""},
        {"%lld", ""},
        {"menu..title", ""},
        {"menu.title.", ""},
        {".menu", ""},
        {"menu.title-bar", ""},
        {"", ""},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(accessorNameOfKey(key), name) << key;
}

TEST(CatalogueGeneratorTest, RefusesTablesThatMakeNoSoundCatalogue) {
    struct Case {
        const char* what;
        const char* json;
        // Matched with find, so this fragment only has to appear somewhere among all reported
        // problems. Other problems may be listed too.
        const char* problem;  // part of the message expected
    };
    // Each JSON has one defect. The duplicate cases need a reader that sees repeated members,
    // because an ordinary map would keep only one of them. The "args" cases show that an empty
    // list is refused like a non-list, and that each argument needs both a known type and a name.
    const Case cases[] = {
        {"not JSON", R"({"a.b": )", "not valid JSON"},
        {"not an object", R"([])", "not a JSON object"},
        {"key twice", R"({"a.b": {"comment": "c", "text": "t"}, "a.b": {"comment": "c", "text": "u"}})",
         "\"a.b\" appears twice"},
        {"member twice", R"({"a.b": {"comment": "c", "text": "t", "text": "u"}})", "\"text\" appears twice"},
        {"entry not an object", R"({"a.b": "t"})", "a.b: the entry is not an object"},
        {"no comment", R"({"a.b": {"text": "t"}})", "a.b: \"comment\" must be a text"},
        {"empty text", R"({"a.b": {"comment": "c", "text": ""}})", "a.b: \"text\" must be a text"},
        {"unknown member", R"({"a.b": {"comment": "c", "text": "%@", "arg": ["text x"]}})",
         "a.b: unknown member \"arg\""},
        {"key with no name", R"({"Lock aspect": {"comment": "c", "text": "t"}})", "needs a \"name\""},
        {"name not lowerCamelCase", R"({"Lock": {"comment": "c", "text": "t", "name": "Lock"}})",
         "lowerCamelCase"},
        {"two entries one name",
         R"({"a.b": {"comment": "c", "text": "t"}, "x": {"comment": "c", "text": "t", "name": "aB"}})",
         "x: another entry already has the accessor name aB"},
        {"args not a list", R"({"a.b": {"comment": "c", "text": "%@", "args": "text x"}})",
         "a.b: \"args\" must be a list"},
        {"args empty", R"({"a.b": {"comment": "c", "text": "t", "args": []}})",
         "a.b: \"args\" must be a list"},
        {"unknown argument type", R"({"a.b": {"comment": "c", "text": "%@", "args": ["string x"]}})",
         "argument \"string x\""},
        {"argument without a name", R"({"a.b": {"comment": "c", "text": "%@", "args": ["text"]}})",
         "argument \"text\""},
        {"argument twice", R"({"a.b": {"comment": "c", "text": "%@ %@", "args": ["text x", "text x"]}})",
         "argument x is declared twice"},
        {"placeholder of the other type",
         R"({"a.b": {"comment": "c", "text": "%@ items", "args": ["number n"]}})",
         "do not fit the declared arguments"},
        {"too many placeholders", R"({"a.b": {"comment": "c", "text": "%ld of %ld", "args": ["number n"]}})",
         "do not fit"},
        {"an argument left out", R"({"a.b": {"comment": "c", "text": "%@", "args": ["text x", "text y"]}})",
         "argument y is not used exactly once"},
        {"an argument used twice",
         R"({"a.b": {"comment": "c", "text": "%1$@ and %1$@", "args": ["text x"]}})",
         "argument x is not used exactly once"},
        {"a placeholder in a plain entry", R"({"a.b": {"comment": "c", "text": "%ld items"}})",
         "holds a placeholder but \"args\" declares none"},
    };
    for (const Case& c : cases) {
        // readCatalogueTable reports problems instead of throwing. The failure message prints all
        // of them, so an unexpected wording is easy to spot.
        CatalogueTable table = readCatalogueTable(c.json);
        EXPECT_NE(problemsOf(table).find(c.problem), std::string::npos)
            << c.what << ": expected \"" << c.problem << "\" among:\n"
            << problemsOf(table);
    }
}

// The four entries cover a dotted plain key, a format with reordered positional placeholders, a
// literal key with an explicit name containing '%', and a literal key with quotes in it.
TEST(CatalogueGeneratorTest, MakesOneAccessorPerEntryWithTheDeclaredArguments) {
    CatalogueTable table = readCatalogueTable(R"({
        "menu.title": {"comment": "Menu title", "text": "Clips"},
        "menu.count.format": {"comment": "Count", "text": "%2$@: %1$ld", "args": ["number count", "text label"]},
        "50%": {"comment": "Half", "text": "Half", "name": "halfLabel"},
        "Say \"hi\"": {"comment": "Greeting", "text": "Hi %@", "name": "greetingFormat", "args": ["text who"]}
    })");
    // ASSERT stops here, so no code is generated from a table that has problems.
    ASSERT_EQ(problemsOf(table), "");
    CatalogueCode code = catalogueCode(table.entries);
    // Plain accessors return const std::string&, while formats return std::string by value. A
    // "number" argument becomes std::int64_t and a "text" argument becomes const std::string&, in
    // declared order. The entry's comment is written as a line comment above the declaration.
    const char* expectedInHeader[] = {
        "// Menu title\nconst std::string& menuTitle();\n",
        "// Count\nstd::string menuCountFormat(std::int64_t count, const std::string& label);\n",
        "const std::string& halfLabel();\n",
        "std::string greetingFormat(const std::string& who);\n",
    };
    for (const char* declaration : expectedInHeader)
        EXPECT_NE(code.header.find(declaration), std::string::npos) << declaration;
    // Plain entries read through slot<key> and formats through filled<key>(args). The key is
    // emitted as a C++ string literal, so the quotes in Say "hi" come out escaped.
    const char* expectedInSource[] = {
        "const std::string& menuTitle() {\n    return slot<\"menu.title\">();\n}\n",
        "std::string menuCountFormat(std::int64_t count, const std::string& label) {\n"
        "    return filled<\"menu.count.format\">(count, label);\n}\n",
        "return slot<\"50%\">();",
        "return filled<\"Say \\\"hi\\\"\">(who);",
    };
    for (const char* definition : expectedInSource)
        EXPECT_NE(code.source.find(definition), std::string::npos) << definition;
    // The entries list pairs each key with its accessor. For formats it also gives the ArgKind of
    // each argument and a lambda that unpacks Args with number() and text() by position.
    EXPECT_NE(code.entries.find("{\"menu.title\", &texts::menuTitle},"), std::string::npos);
    EXPECT_NE(code.entries.find("{ArgKind::number, ArgKind::text},\n         [](const Args& args) { return "
                                "texts::menuCountFormat(number(args[0]), text(args[1])); }},"),
              std::string::npos);
}

std::string englishTableFile() {
    // Reads en.json from the directory named by CORVANE_STRINGS_DIR, in binary mode so the bytes
    // reach both parsers unchanged. A missing file gives an empty string, which StringTable::parse
    // rejects.
    std::ifstream file(std::filesystem::path(CORVANE_STRINGS_DIR) / "en.json", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(CatalogueGeneratorTest, TheShippedTableMakesAnAccessorForEveryKey) {
    std::string json = englishTableFile();
    // The same text goes through both readers. readCatalogueTable reports entries without usable
    // text as problems, while StringTable drops them, so once the first assertion passes both
    // should see the same keys.
    CatalogueTable table = readCatalogueTable(json);
    ASSERT_EQ(problemsOf(table), "");
    std::optional<StringTable> strings = StringTable::parse(json);
    ASSERT_TRUE(strings.has_value());

    std::set<std::string> generatedKeys;
    CatalogueCode code = catalogueCode(table.entries);
    for (const CatalogueEntry& entry : table.entries) {
        generatedKeys.insert(entry.key);
        // isFormat decides whether the generated read goes through filled<...> or slot<...>.
        std::string read = (entry.isFormat() ? "return filled<\"" : "return slot<\"") + entry.key + "\">";
        EXPECT_NE(code.source.find(read), std::string::npos) << entry.key;
        // The leading space and the '(' match the name as declared in the header, not as a
        // substring of some other name.
        EXPECT_NE(code.header.find(" " + entry.name + "("), std::string::npos) << entry.key;
    }
    std::set<std::string> tableKeys;
    for (const auto& [key, entry] : strings->entries()) tableKeys.insert(key);
    // Comparing whole sets catches keys in either direction: a table key with no accessor, or a
    // generated accessor with no table key.
    EXPECT_EQ(generatedKeys, tableKeys);
}

}  // namespace
}  // namespace corvane::texts::generator
