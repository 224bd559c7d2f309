// The JSON forms of snippets, groups and shortcuts, and shortcut equality.
#include <gtest/gtest.h>

#include <unordered_set>

#include "base/json_fields.h"
#include "snippet_test_support.h"
#include "snippets/snippet.h"
#include "snippets/snippet_group.h"
#include "snippets/snippet_shortcut.h"
#include "snippets/store_data.h"

namespace corvane {
namespace {

using testing::uuid;

// A document that fails to decode is reported as a test failure, but an empty JsonValue is still
// returned so the calling test can go on.
JsonValue parse(std::string_view text) {
    auto value = decodeJson(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(JsonValue());
}

// An absent key and an explicit null both read as 0, and re-encoding writes usageCount 0
// explicitly. The expected output also shows the id written in upper case whatever case was read,
// with keys in alphabetical order.
TEST(SnippetJson, MissingOrNullUsageCountReadsAsZeroAndIsWrittenBack) {
    for (const char* document : {
             R"({"id":"5e1f0000-0000-4000-8000-000000000001","title":"T","text":"x"})",
             R"({"id":"5e1f0000-0000-4000-8000-000000000001","title":"T","text":"x","usageCount":null})",
         }) {
        auto snippet = decodeJsonAs<Snippet>(parse(document));
        ASSERT_TRUE(snippet) << document;
        EXPECT_EQ(snippet->usageCount, 0);
        EXPECT_EQ(encodeJson(snippet->toJson()),
                  "{\n  \"id\" : \"5E1F0000-0000-4000-8000-000000000001\",\n  \"text\" : \"x\",\n"
                  "  \"title\" : \"T\",\n  \"usageCount\" : 0\n}");
    }
}

// The shortcut keys appear only when set. A round trip keeps both shortcut values and the id. The
// modifier value 0x100000 is written as the decimal 1048576.
TEST(SnippetJson, OptionalFieldsAreWrittenOnlyWhenSet) {
    Snippet plain = Snippet::make("Title", "text");
    const JsonValue plainJson = plain.toJson();
    EXPECT_FALSE(plainJson.contains("shortcut"));
    EXPECT_FALSE(plainJson.contains("customShortcut"));

    Snippet full = plain;
    full.shortcut = 3;
    full.customShortcut = SnippetShortcut{"k", 0x100000};
    auto back = decodeJsonAs<Snippet>(full.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shortcut, 3);
    EXPECT_EQ(back->customShortcut, (SnippetShortcut{"k", 0x100000}));
    EXPECT_EQ(back->id, plain.id);
    EXPECT_EQ(full.toJson()["customShortcut"], parse(R"({"key":"k","modifiersRawValue":1048576})"));
}

// Every document has exactly one flaw: a missing field, a bad UUID, an incomplete shortcut, a
// wrong type, or a missing "groups" key. decodeLibraryText then rejects the whole text, unlike the
// store's load, which leaves out single records.
TEST(SnippetJson, MalformedRecordsFailTheWholeDocument) {
    struct Case {
        const char* name;
        const char* document;
    };
    const Case cases[] = {
        {"snippet without title",
         R"({"rootSnippets":[{"id":"5E1F0000-0000-4000-8000-000000000001","text":"x"}],"groups":[]})"},
        {"id that is no UUID",
         R"({"rootSnippets":[{"id":"not-a-uuid","title":"t","text":"x"}],"groups":[]})"},
        {"shortcut without modifiers",
         R"({"rootSnippets":[{"id":"5E1F0000-0000-4000-8000-000000000001","title":"t","text":"x",)"
         R"("customShortcut":{"key":"k"}}],"groups":[]})"},
        {"text of the wrong type",
         R"({"rootSnippets":[{"id":"5E1F0000-0000-4000-8000-000000000001","title":"t","text":5}],"groups":[]})"},
        {"group without snippets",
         R"({"rootSnippets":[],"groups":[{"id":"5E1F0000-0000-4000-8000-000000000002","name":"G"}]})"},
        {"rootSnippets without groups", R"({"rootSnippets":[]})"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(decodeLibraryText(c.document)) << c.name;
    }
}

// The pack fields are read independently. packID alone makes isPackGroup true, while packVersion
// and packGroupID stay empty. A user group re-encodes with no pack keys at all.
TEST(SnippetGroupJson, PackFieldsAreOptionalEachOnTheirOwn) {
    auto user = decodeJsonAs<SnippetGroup>(
        parse(R"({"id":"5E1F0000-0000-4000-8000-000000000002","name":"G","snippets":[]})"));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->isPackGroup());
    EXPECT_EQ(encodeJson(user->toJson()),
              "{\n  \"id\" : \"5E1F0000-0000-4000-8000-000000000002\",\n  \"name\" : \"G\",\n  \"snippets\" "
              ": []\n}");

    auto pack = decodeJsonAs<SnippetGroup>(
        parse(R"({"id":"5E1F0000-0000-4000-8000-000000000002","name":"G","snippets":[],"packID":"arrows"})"));
    ASSERT_TRUE(pack);
    EXPECT_TRUE(pack->isPackGroup());
    EXPECT_EQ(pack->packID, "arrows");
    EXPECT_FALSE(pack->packVersion.has_value());
    EXPECT_FALSE(pack->packGroupID.has_value());
}

// The library file is written record by record; its bytes are those of the whole document encoded at
// once, whatever the library holds.
TEST(StoreDataJson, TheLibraryFileIsTheWholeDocumentEncoded) {
    // The title and text contain quotes, a newline, a tab, a slash, the byte 0xFF and non-ASCII
    // characters, so escaping is exercised on both fields.
    Snippet full = Snippet::make("T \"quoted\"", "line\none\t/\xFF end caf\u00E9");
    full.shortcut = 7;
    full.customShortcut = SnippetShortcut{"k", 0x100000};
    full.usageCount = 12;
    SnippetGroup pack = SnippetGroup::make("Arrows", {Snippet::make("a", "\u2192")});
    pack.packID = "arrows";
    pack.packGroupID = "main";
    pack.packVersion = 3;
    // The cases are an empty library, root snippets only, an empty group only, and a mix of root
    // snippets, a pack group, a user group and an empty group.
    const std::vector<StoreData> libraries{
        {},
        {{full}, {}},
        {{}, {SnippetGroup::make("Empty")}},
        {{full, Snippet::make("b", "")},
         {pack, SnippetGroup::make("G", {full}), SnippetGroup::make("Empty")}},
    };
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string bytes = encodeStoreData(libraries[i]);
        // The file bytes must equal a single encode of the whole document, and those bytes must
        // decode back as a library.
        EXPECT_EQ(bytes, encodeJson(libraries[i].toJson()));
        EXPECT_TRUE(decodeLibraryText(bytes).has_value());
    }
}

// Equality is case-sensitive on the key and exact on the modifier bits. Lookup in an unordered_set
// must agree with ==, so the hash must also follow both fields.
TEST(SnippetShortcut, EqualityAndHashTakeBothFieldsExactly) {
    const SnippetShortcut base{"k", 0x100000};
    struct Case {
        SnippetShortcut other;
        bool equal;
    };
    const Case cases[] = {
        {{"k", 0x100000}, true},
        {{"K", 0x100000}, false},
        {{"k", 0x120000}, false},
        {{"j", 0x100000}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.other.key << " " << c.other.modifiersRawValue;
        // The set is rebuilt for each case and holds only base, so contains is true exactly when
        // the hash and equality both match.
        std::unordered_set<SnippetShortcut> set{base};
        EXPECT_EQ(set.contains(c.other), c.equal);
    }
}

}  // namespace
}  // namespace corvane
