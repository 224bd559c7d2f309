/*
 * Exercises the JSON layer behind the history file. JsonObjectWriter and JsonObjectReader code a
 * sample clip record field by field, and encodeJson writes the file's exact text form. decodeJson,
 * decodeJsonAs and decodeJsonDocument read values back and name the path of any failing field,
 * while JsonDecodeDetails reports repeated keys and where long strings sit in the text. SampleClip
 * and SampleHistory mirror a record and its list, and kGolden with goldenClip is the fixed pair
 * the round-trip tests compare against. Where acceptance is checked against JsonValue::accept and
 * JsonValue::parse, those are nlohmann's own parser.
 */
#include "base/json_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json_details.h"

namespace corvane {
namespace {

// A record shaped like a clip of the history file, coded with the writer and reader under test.
struct SampleClip {
    Uuid id;
    std::string text;
    // Written as a Base64 string, and left out of the object when empty.
    std::optional<Bytes> imagePNGData;
    std::vector<std::string> autoTags;
    std::optional<std::string> sourceAppName;
    // Written as seconds since the reference date, e.g. 787061432.5 in kGolden.
    Date copiedAt;
    bool pinned = false;
    // Left out when absent, and an explicit JSON null reads back as absent.
    std::optional<Date> pinnedUntil;
    std::int64_t usageCount = 0;

    // Keys may be set in any order, because encodeJson sorts them; that is why kGolden lists
    // autoTags first and id after copiedAt.
    JsonValue toJson() const {
        return JsonObjectWriter()
            .set("id", id)
            .set("text", text)
            .setOptional("imagePNGData", imagePNGData)
            .set("autoTags", autoTags)
            .setOptional("sourceAppName", sourceAppName)
            .set("copiedAt", copiedAt)
            .set("pinned", pinned)
            .setOptional("pinnedUntil", pinnedUntil)
            .set("usageCount", usageCount)
            .done();
    }
    // The braced initializer fills members in declaration order, so the reader calls must stay in
    // the order of the fields above. required makes the decode fail on a missing, null or mistyped
    // key; optional gives nullopt for a missing or null one.
    static SampleClip fromJson(const JsonObjectReader& r) {
        return {r.required<Uuid>("id"),
                r.required<std::string>("text"),
                r.optional<Bytes>("imagePNGData"),
                r.required<std::vector<std::string>>("autoTags"),
                r.optional<std::string>("sourceAppName"),
                r.required<Date>("copiedAt"),
                r.required<bool>("pinned"),
                r.optional<Date>("pinnedUntil"),
                r.required<std::int64_t>("usageCount")};
    }
};

struct SampleHistory {
    std::vector<SampleClip> entries;

    JsonValue toJson() const { return JsonObjectWriter().set("entries", entries).done(); }
    // Each element is read through SampleClip::fromJson, and a failure inside element i is
    // reported under the path entries[i].
    static SampleHistory fromJson(const JsonObjectReader& r) {
        return {r.required<std::vector<SampleClip>>("entries")};
    }
};

// The exact text encodeJson writes for goldenClip: keys sorted, two spaces of indentation per
// level, " : " between key and value, "/" escaped as "\/", and no trailing newline. The unset
// optionals sourceAppName and pinnedUntil do not appear.
constexpr const char* kGolden = R"({
  "entries" : [
    {
      "autoTags" : [
        "url"
      ],
      "copiedAt" : 787061432.5,
      "id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "imagePNGData" : "iVBORw0KGgo=",
      "pinned" : false,
      "text" : "https:\/\/example.com\/a",
      "usageCount" : 3
    }
  ]
})";

// Builds the record kGolden describes. Fields not set keep their defaults, so pinned is false and
// both optionals stay empty.
SampleClip goldenClip() {
    SampleClip clip;
    clip.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    clip.text = "https://example.com/a";
    clip.imagePNGData = Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    clip.autoTags = {"url"};
    // A double holds this value exactly, so it prints back as 787061432.5.
    clip.copiedAt = Date::fromSecondsSinceReferenceDate(787061432.5);
    clip.usageCount = 3;
    return clip;
}

// Compared as whole strings, so any change to spacing, key order or escaping in the writer breaks
// this test.
TEST(Json, WriterOutputMatchesTheGoldenDocumentExactly) {
    EXPECT_EQ(encodeJson(SampleHistory{{goldenClip()}}.toJson()), kGolden);
}

// Checks two levels. The untyped JsonValue must re-encode byte for byte, and the typed decode must
// give goldenClip's fields and encode to the same text again.
TEST(Json, GoldenDocumentDecodesAndReencodesToTheSameText) {
    std::optional<JsonValue> value = decodeJson(kGolden);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(encodeJson(*value), kGolden);

    std::string error;
    // On failure the reason lands in error, which the assertion then prints.
    std::optional<SampleHistory> history = decodeJsonDocument<SampleHistory>(kGolden, &error);
    ASSERT_TRUE(history.has_value()) << error;
    ASSERT_EQ(history->entries.size(), 1u);
    const SampleClip& clip = history->entries[0];
    SampleClip expected = goldenClip();
    EXPECT_EQ(clip.id, expected.id);
    EXPECT_EQ(clip.text, expected.text);
    EXPECT_EQ(clip.imagePNGData, expected.imagePNGData);
    EXPECT_EQ(clip.autoTags, expected.autoTags);
    EXPECT_EQ(clip.copiedAt, expected.copiedAt);
    EXPECT_FALSE(clip.sourceAppName.has_value());
    EXPECT_FALSE(clip.pinnedUntil.has_value());
    EXPECT_EQ(clip.usageCount, 3);
    EXPECT_EQ(encodeJson(history->toJson()), kGolden);
}

// A document put together from its top-level members, each encoded on its own, is the document encodeJson
// writes for the whole object: the golden history, objects of one member, empty ones and nested ones.
TEST(Json, TopLevelMembersJoinIntoTheWholeDocument) {
    // The last case inserts b, a and c out of order and nests arrays and objects. The joined text
    // matches only if iteration order equals the sorted order the encoder writes, and each member
    // already carries its inner indentation.
    const JsonValue cases[] = {
        SampleHistory{{goldenClip()}}.toJson(),
        JsonValue::object(),
        JsonValue{{"only", "a \"quoted\" / slash"}},
        JsonValue{{"b", JsonValue::array()},
                  {"a", {{"type", "dictionary"}, {"value", JsonValue::object()}}},
                  {"c", {1, 2.5, {{"deep", {true, nullptr}}}}}},
    };
    for (const JsonValue& object : cases) {
        SCOPED_TRACE(encodeJson(object));
        std::string joined;
        // Mirrors the encoder's top-level layout: "{\n  " before the first member, ",\n  " between
        // members, "\n}" after the last, and "{}" for an object with no members.
        for (auto it = object.begin(); it != object.end(); ++it)
            joined += (joined.empty() ? "{\n  " : ",\n  ") + encodeJsonTopLevelMember(it.key(), it.value());
        joined += joined.empty() ? "{}" : "\n}";
        EXPECT_EQ(joined, encodeJson(object));
    }
}

// The unknown keys version and futureField are skipped. A lower-case UUID is accepted and written
// back upper-case, and explicit nulls for optional fields read as absent, so re-encoding gives
// exactly kGolden.
TEST(Json, ReaderTakesLowerCaseUuidsNullAsAbsentAndIgnoresUnknownKeys) {
    const char* text = R"({"version": 7, "entries": [{
        "id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "text": "https://example.com/a",
        "imagePNGData": "iVBORw0KGgo=", "autoTags": ["url"], "sourceAppName": null,
        "copiedAt": 787061432.5, "pinned": false, "pinnedUntil": null, "usageCount": 3,
        "futureField": {"nested": [1, 2]}}]})";
    std::optional<SampleHistory> history = decodeJsonDocument<SampleHistory>(text);
    ASSERT_TRUE(history.has_value());
    const SampleClip& clip = history->entries[0];
    EXPECT_EQ(clip.id.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(clip.sourceAppName.has_value());
    EXPECT_FALSE(clip.pinnedUntil.has_value());
    EXPECT_EQ(encodeJson(history->toJson()), kGolden);
}

// Each row alters one field of the golden record and expects the reader's message, written as
// path, colon, reason. The rows show that an optional field still refuses a wrong type, that a
// UUID needs its hyphens, that Base64 needs its padding, and that 0 is no boolean.
TEST(Json, ReaderRefusesMissingNullAndMistypedFieldsNamingTheirPath) {
    struct Case {
        const char* key;
        const char* replacement;  // JSON text, or null to remove the key
        const char* message;
    };
    const Case cases[] = {
        {"usageCount", nullptr, "entries[0].usageCount: missing"},
        {"usageCount", "null", "entries[0].usageCount: is null"},
        {"usageCount", "3.5", "entries[0].usageCount: expected an integer"},
        {"usageCount", "\"3\"", "entries[0].usageCount: expected an integer"},
        {"id", "42", "entries[0].id: expected a UUID string"},
        {"id", "\"E621E1F8C36C495A93FC0C247A3E6E5F\"", "entries[0].id: not a valid UUID"},
        {"text", "null", "entries[0].text: is null"},
        {"imagePNGData", "\"iVBORw0KGgo\"", "entries[0].imagePNGData: not valid Base64"},
        {"autoTags", "\"url\"", "entries[0].autoTags: expected an array"},
        {"autoTags", "[\"url\", 1]", "entries[0].autoTags[1]: expected a string"},
        {"copiedAt", "\"787061432.5\"", "entries[0].copiedAt: expected a number"},
        {"pinned", "0", "entries[0].pinned: expected a boolean"},
        {"pinnedUntil", "\"soon\"", "entries[0].pinnedUntil: expected a number"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so edits from earlier rows do not carry over.
        JsonValue document = *decodeJson(kGolden);
        JsonValue& record = document["entries"][0];
        if (c.replacement == nullptr) {
            record.erase(c.key);
        } else {
            record[c.key] = *decodeJson(c.replacement);
        }
        std::string error;
        // decodeJsonAs reads an already parsed value, so the failure comes from the typed reader,
        // not the text decoder.
        EXPECT_FALSE(decodeJsonAs<SampleHistory>(document, &error).has_value()) << c.key;
        EXPECT_EQ(error, c.message);
    }
}

// Failures before any field is read: text that does not parse, a root that is no object (reported
// at the path "document"), and an element of the wrong type. An empty entries list is valid.
TEST(Json, WholeDocumentFailuresComeBackAsNullopt) {
    std::string error;
    EXPECT_FALSE(decodeJsonDocument<SampleHistory>("{\"entries\": [", &error).has_value());
    EXPECT_EQ(error, "not valid JSON");
    EXPECT_FALSE(decodeJsonDocument<SampleHistory>("[]", &error).has_value());
    EXPECT_EQ(error, "document: expected an object");
    EXPECT_FALSE(decodeJsonDocument<SampleHistory>("{\"entries\": [7]}", &error).has_value());
    EXPECT_EQ(error, "entries[0]: expected an object");
    ASSERT_TRUE(decodeJsonDocument<SampleHistory>("{\"entries\": []}").has_value());
}

TEST(Json, EncodesEachKindOfValueInTheFileFormat) {
    struct Case {
        JsonValue value;
        std::string expected;
    };
    const Case cases[] = {
        {JsonValue::array(), "[]"},
        {JsonValue::object(), "{}"},
        {JsonValue{{"b", {1, {{"c", JsonValue::array()}}}}, {"a", JsonValue::object()}},
         "{\n  \"a\" : {},\n  \"b\" : [\n    1,\n    {\n      \"c\" : []\n    }\n  ]\n}"},
        {JsonValue{{"b", 1}, {"a", 2}, {"B", 3}, {"é", 4}, {"ab", 5}},
         "{\n  \"B\" : 3,\n  \"a\" : 2,\n  \"ab\" : 5,\n  \"b\" : 1,\n  \"é\" : 4\n}"},
        {"a/b\"c\\d", R"("a\/b\"c\\d")"},
        {"\b\f\n\r\t\x01\x1f\x7f", "\"\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\""},
        {"é€😀 \u2028", "\"é€😀 \u2028\""},
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                       // stray byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong "/"
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // truncated sequence
        {787061432.125, "787061432.125"},
        {0.1, "0.1"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
        {std::int64_t{-5}, "-5"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {true, "true"},
        {false, "false"},
        {nullptr, "null"},
    };
    // dump() puts the failing value into the message.
    for (const Case& c : cases) EXPECT_EQ(encodeJson(c.value), c.expected) << c.value.dump();
}

// The values include 0.1 + 0.2, which needs seventeen digits, the smallest subnormal 5e-324, and a
// whole number above 2^53. Each must decode to the identical double.
TEST(Json, DoublesReadBackExactly) {
    for (double d :
         {787061432.1, 0.1 + 0.2, 1.0 / 3, 1e300, 5e-324, -1234.5678, 123456789012345680.0, 1e-5}) {
        std::optional<JsonValue> back = decodeJson(encodeJson(d));
        ASSERT_TRUE(back.has_value()) << d;
        EXPECT_EQ(fromJsonValue<double>(*back), d) << encodeJson(d);
    }
}

// NaN and infinity have no JSON spelling, so encodeJson throws JsonEncodeError instead of writing
// text, even when the number sits inside an object.
TEST(Json, RefusesToEncodeNumbersJsonCannotHold) {
    EXPECT_THROW(encodeJson(std::nan("")), JsonEncodeError);
    EXPECT_THROW(encodeJson(JsonValue{{"a", std::numeric_limits<double>::infinity()}}), JsonEncodeError);
}

// Escapes in either hex case, a surrogate pair joined into one code point, whitespace around
// tokens and exponent forms all decode to the same value as their plain spelling.
TEST(Json, DecodesAnyStandardSpellingOfTheSameValue) {
    const std::pair<const char*, JsonValue> cases[] = {
        {R"("\u00e9")", "é"},
        {R"("é")", "é"},
        {R"("\u00E9\ud83d\ude00")", "é😀"},
        {R"("\/\\\"\b\f\n\r\t")", "/\\\"\b\f\n\r\t"},
        {" \t\r\n{ \"a\" :\n[ 1 , 2.5 ] }\n", JsonValue{{"a", {1, 2.5}}}},
        {"1E3", 1000.0},
        {"-0.5e-1", -0.05},
        {"true", true},
        {"null", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        std::optional<JsonValue> value = decodeJson(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(*value, expected) << text;
    }
}

// Refused inputs: empty text, an unclosed object, a trailing comma, single quotes, a missing
// colon, NaN, a leading zero, text after the value, a lone surrogate escape, an invalid UTF-8 byte
// and an unescaped tab inside a string.
TEST(Json, DecodeGivesNulloptForTextThatIsNotJson) {
    const char* invalid[] = {
        "",   "{",    "[1,]",        "{'a': 1}",  "{\"a\" 1}",     "NaN",
        "01", "{} x", "\"\\ud800\"", "\"a\xFF\"", "\"tab\there\"",
    };
    for (const char* text : invalid) EXPECT_FALSE(decodeJson(text).has_value()) << text;
}

// Where nlohmann's accept takes a text, decodeJson must give the equal value; where accept refuses
// it, decodeJson must refuse too. The list therefore mixes valid documents with near-misses such
// as a bare minus or "1.".
TEST(Json, DecoderAgreesWithNlohmannOnStandardJson) {
    const char* texts[] = {
        R"({"a": [1, -2, 3.25, -0.5e-3, 1e2, 18446744073709551615, -9223372036854775808], "b": {"c": null}})",
        R"(["\u0041\u00e9\u20ac\ud83d\ude00", "\\\/\"", "", "日本語", "\u0000", {}, [], [[]]])",
        R"({"z": true, "a": false})",
        "  \n\t 123456789012345678901234567890 ",  // too big for an integer: a double
        "{\"a\" : 1 ,}",
        "[1 2]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "\"\\udc00\"",
        "-",
        "1.",
        ".5",
        "1e",
        "+1",
        "tru",
    };
    for (const char* text : texts) {
        std::optional<JsonValue> ours = decodeJson(text);
        if (JsonValue::accept(text)) {
            ASSERT_TRUE(ours.has_value()) << text;
            EXPECT_EQ(*ours, JsonValue::parse(text)) << text;
        } else {
            EXPECT_FALSE(ours.has_value()) << text;
        }
    }
}

// Arrays nested deeper than kJsonMaxDepth do not fail the decode; the value at that depth comes
// back discarded. The rest of the text is still scanned, so brackets inside strings are ignored,
// and an unclosed or mismatched deep tail still makes the whole text invalid.
TEST(Json, NestingDeeperThanItCanSafelyFollowIsOneDiscardedValue) {
    // Opens depth brackets, puts inner in the middle, then closes them again: nested(2) is "[[]]".
    auto nested = [](int depth, const std::string& inner = {}) {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    // How many levels of arrays lead down to a discarded value; -1 when there is none.
    auto discardedLevel = [](const JsonValue& value) {
        const JsonValue* at = &value;
        // Follows the first element of each array; level counts the arrays entered before the
        // discarded value is reached.
        for (int level = 0;; ++level) {
            if (at->is_discarded()) return level;
            if (!at->is_array() || at->empty()) return -1;
            at = &(*at)[0];
        }
    };
    struct Case {
        const char* name;
        std::string text;
        bool parses;
        int discardedAt;
    };
    const Case cases[] = {
        {"as deep as followed", nested(kJsonMaxDepth), true, -1},
        {"one level deeper", nested(kJsonMaxDepth + 1), true, kJsonMaxDepth},
        {"a million levels", nested(1000000), true, kJsonMaxDepth},
        {"brackets inside a deep string", nested(600, R"("]]}{[\"")"), true, kJsonMaxDepth},
        {"a deep value left open", std::string(600, '[') + std::string(599, ']'), false, -1},
        {"deep brackets that do not match", std::string(600, '[') + std::string(600, '}'), false, -1},
        {"a deep string left open", nested(600, R"("never closed)"), false, -1},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> decoded = decodeJson(c.text);
        ASSERT_EQ(decoded.has_value(), c.parses) << c.name;
        if (decoded) {
            EXPECT_EQ(discardedLevel(*decoded), c.discardedAt) << c.name;
        }
    }

    // The values beside a too deep one are read as usual.
    const auto object = decodeJson(R"({"before": 1, "deep": )" + nested(5000) + R"(, "after": "x"})");
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ((*object)["before"], 1);
    EXPECT_EQ((*object)["after"], "x");
    // The member's value already sits one level inside the outer object, so the discard appears
    // one array level sooner than for a bare array.
    EXPECT_EQ(discardedLevel((*object)["deep"]), kJsonMaxDepth - 1);
}

// Of a key's repeated values, the first that holds something is kept. Null, an empty string, an
// empty array and an empty object hold nothing, while a number does; if none holds anything, the
// first stays. Each repeat beyond the first adds the key's path to repeatedKeys, so four extra "a"
// give four entries. Paths under an array root start with "[0]".
TEST(Json, ARepeatedKeyIsReportedWithItsPathAndTheFirstValueThatHoldsSomethingIsKept) {
    struct Case {
        const char* name;
        const char* text;
        const char* kept;  // the document as read
        std::vector<std::string> repeated;
    };
    const Case cases[] = {
        {"records, then an empty list",
         R"({"entries": [1, 2], "entries": []})",
         R"({"entries": [1, 2]})",
         {"entries"}},
        {"an empty list, then records",
         R"({"entries": [], "entries": [3]})",
         R"({"entries": [3]})",
         {"entries"}},
        {"both hold something: the first",
         R"({"entries": [1], "entries": [2, 3]})",
         R"({"entries": [1]})",
         {"entries"}},
        {"null, empty text and empty object give way",
         R"({"a": null, "a": "", "a": {}, "a": "x", "a": "y"})",
         R"({"a": "x"})",
         {"a", "a", "a", "a"}},
        {"nothing anywhere: the first", R"({"a": [], "a": {}})", R"({"a": []})", {"a"}},
        {"inside a record",
         R"({"entries": [{"id": 1}, {"text": "a", "id": 2, "text": "b"}]})",
         R"({"entries": [{"id": 1}, {"text": "a", "id": 2}]})",
         {"entries[1].text"}},
        {"deeper",
         R"([{"a": {"b": [0, {"c": 1, "c": 2}]}}])",
         R"([{"a": {"b": [0, {"c": 1}]}}])",
         {"[0].a.b[1].c"}},
        {"the same key in two objects is no repetition",
         R"([{"a": 1}, {"a": 2}])",
         R"([{"a": 1}, {"a": 2}])",
         {}},
    };
    for (const auto& c : cases) {
        JsonDecodeDetails details;
        const auto decoded = decodeJson(c.text, details);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(*decoded, JsonValue::parse(c.kept)) << c.name;
        EXPECT_EQ(details.repeatedKeys, c.repeated) << c.name;
        // Without details the same value is read.
        EXPECT_EQ(decodeJson(c.text), decoded) << c.name;
    }
}

TEST(Json, LongStringsOfTheResultKnowWhereTheTextHoldsThem) {
    const std::string text =
        R"({"big": "abc\/def", "small": "ab", "key repeated": "ABCDEFGH", "key repeated": "left out",)"
        R"( "list": ["12345678", "x"]})";
    JsonDecodeDetails details;
    // Strings too short for this setting, such as "ab" and "x", get no span.
    details.stringSpansFrom = 7;
    const auto decoded = decodeJson(text, details);
    ASSERT_TRUE(decoded);
    std::vector<std::pair<std::string, std::string>> found;  // the value, and the text at its place
    for (const auto& span : details.stringSpans)
        found.emplace_back(*span.value, text.substr(span.offset, span.length));
    // A span covers the content as written, without its quotes, so "abc/def" maps to abc\/def. The
    // dropped repeat "left out" gets no span, and spans come in document order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"abc/def", R"(abc\/def)"}, {"ABCDEFGH", R"(ABCDEFGH)"}, {"12345678", "12345678"}};
    EXPECT_EQ(found, expected);
    // The pointers are the result's own strings.
    EXPECT_EQ(details.stringSpans[0].value, &(*decoded)["big"].get_ref<const std::string&>());
    EXPECT_EQ(details.stringSpans[2].value, &(*decoded)["list"][0].get_ref<const std::string&>());
}

// The long strings of a named member are checked but left in the text: the value holds an empty binary,
// the text's place is given; a short one, or one of another member, is read as any string.
TEST(Json, LongStringsOfANamedMemberAreLeftInTheText) {
    // "pic" appears at the top, twice inside list and three times inside again, where the empty
    // first value gives way to "12345678".
    const std::string text =
        R"({"pic": "abc\/defgh", "other": "abcdefgh", "list": [{"pic": "ab"}, {"pic": "ABCDEFGH"}],)"
        R"( "again": {"pic": "", "pic": "12345678", "pic": "left out"}})";
    JsonDecodeDetails details;
    details.stringSpansFrom = 7;
    // Only members with this key are left in the text; "other" holds an equally long string and is
    // still decoded.
    details.rawStringMember = "pic";
    const auto decoded = decodeJson(text, details);
    ASSERT_TRUE(decoded);
    std::vector<std::string> left;  // the text at each place, in order
    for (const auto& raw : details.rawStrings) left.push_back(text.substr(raw.offset, raw.length));
    EXPECT_EQ(left, (std::vector<std::string>{R"(abc\/defgh)", "ABCDEFGH", "12345678"}));
    EXPECT_TRUE((*decoded)["pic"].is_binary());
    // rawStrings follow document order: the top-level pic, then list[1].pic, then again.pic.
    EXPECT_EQ(details.rawStrings[0].value, &(*decoded)["pic"].get_binary());
    EXPECT_EQ(details.rawStrings[2].value, &(*decoded)["again"]["pic"].get_binary());
    EXPECT_EQ((*decoded)["other"], "abcdefgh");
    // Short values of the named member stay ordinary strings.
    EXPECT_EQ((*decoded)["list"][0]["pic"], "ab");
    EXPECT_EQ(details.repeatedKeys, (std::vector<std::string>{"again.pic", "again.pic"}));

    // A string left in the text is checked all the same: a document with a broken one is refused.
    for (const char* broken :
         {"{\"pic\": \"abcdefgh\\x\"}", "{\"pic\": \"abcdefgh\x01\"}", "{\"pic\": \"abcdefgh"}) {
        JsonDecodeDetails again;
        again.stringSpansFrom = 7;
        again.rawStringMember = "pic";
        EXPECT_FALSE(decodeJson(broken, again)) << broken;
    }
}

// Integer reads take any number that is whole and in range for the target type. 3.0 counts as 3,
// -1 fits only int64, and 9223372036854775808 fits only uint64. Fractions, 1e300, strings and
// booleans are refused by both.
TEST(Json, IntegerFieldsTakeWholeNumbersWithinRange) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> asInt64;
        std::optional<std::uint64_t> asUInt64;
    };
    const Case cases[] = {
        {"3", 3, 3u},
        {"-1", -1, std::nullopt},
        {"3.0", 3, 3u},
        {"3.5", std::nullopt, std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807u},
        {"9223372036854775808", std::nullopt, 9223372036854775808u},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"18446744073709551615", std::nullopt, std::numeric_limits<std::uint64_t>::max()},
        {"1e300", std::nullopt, std::nullopt},
        {"\"3\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        JsonValue value = *decodeJson(c.text);
        EXPECT_EQ(decodeJsonAs<std::int64_t>(value), c.asInt64) << c.text;
        EXPECT_EQ(decodeJsonAs<std::uint64_t>(value), c.asUInt64) << c.text;
    }
}

TEST(Json, FieldHelpersUseTheFileEncodings) {
    // Dates are stored as seconds since the reference date, so a time 60.25 s past
    // kReferenceDateOffsetFrom1970 encodes as 60.25. A string is no date.
    Date date = Date::fromSecondsSince1970(kReferenceDateOffsetFrom1970 + 60.25);
    EXPECT_EQ(jsonDate(date), JsonValue(60.25));
    EXPECT_EQ(dateFromJson(JsonValue(60)), Date::fromSecondsSinceReferenceDate(60));
    EXPECT_FALSE(dateFromJson(JsonValue("60")).has_value());

    // Bytes use standard Base64 with + and / and = padding: 0xFB, 0xFF gives "+/8=". Text missing
    // its padding, or a non-string, is refused.
    EXPECT_EQ(jsonBytes(Bytes{0xFB, 0xFF}), JsonValue("+/8="));
    EXPECT_EQ(bytesFromJson(JsonValue("+/8=")), (Bytes{0xFB, 0xFF}));
    EXPECT_FALSE(bytesFromJson(JsonValue("+/8")).has_value());
    EXPECT_FALSE(bytesFromJson(JsonValue::array()).has_value());

    Uuid uuid = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    // UUIDs are written upper-case but read in either case, and a fragment is refused.
    EXPECT_EQ(jsonUuid(uuid), JsonValue("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(uuidFromJson(JsonValue("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")), uuid);
    EXPECT_FALSE(uuidFromJson(JsonValue("e621e1f8")).has_value());
}

// An absent optional leaves its key out, while a present zero is written. Bytes become Base64
// ("AQID" for 1, 2, 3), and a vector of UUIDs becomes an array of strings. The reader then takes
// each back, and required<JsonValue> returns the member unchanged.
TEST(Json, WriterLeavesAbsentOptionalsOutAndCodesCollections) {
    Uuid a = *Uuid::parse("00000000-0000-0000-0000-00000000000A");
    JsonValue value = JsonObjectWriter()
                          .setOptional("missing", std::optional<std::string>())
                          .setOptional("present", std::optional<std::int64_t>(0))
                          .set("ids", std::vector<Uuid>{a})
                          .set("bytes", Bytes{1, 2, 3})
                          .done();
    EXPECT_EQ(encodeJson(value), R"({
  "bytes" : "AQID",
  "ids" : [
    "00000000-0000-0000-0000-00000000000A"
  ],
  "present" : 0
})");
    JsonObjectReader reader(value);
    EXPECT_EQ(reader.required<std::vector<Uuid>>("ids"), std::vector<Uuid>{a});
    EXPECT_EQ(reader.optional<std::string>("missing"), std::nullopt);
    EXPECT_EQ(reader.required<JsonValue>("present"), JsonValue(0));
}

TEST(Json, CompactObjectKeepsMemberOrderAndTheSharedEscapes) {
    JsonValue nested = JsonValue::object();
    nested["b"] = 1;
    nested["a"] = JsonValue::array({true, nullptr});
    std::string encoded = encodeCompactJsonObject({
        {"zeta", "a/b \"q\" \\ \t"},
        {"alpha", std::string("nul\0end", 7)},
        {"bad", std::string("x\xED\xA0\x80y")},  // a lone surrogate written in UTF-8
        {"nested", nested},
        {"empty", JsonValue::object()},
    });
    EXPECT_EQ(encoded,
              "{\"zeta\":\"a\\/b \\\"q\\\" \\\\ "
              "\\t\",\"alpha\":\"nul\\u0000end\",\"bad\":\"x\xEF\xBF\xBD\xEF\xBF\xBD"
              "\xEF\xBF\xBDy\",\"nested\":{\"a\":[true,null],\"b\":1},\"empty\":{}}");
    EXPECT_EQ(encodeCompactJsonObject({}), "{}");
    EXPECT_TRUE(decodeJson(encoded).has_value());
}

}  // namespace
}  // namespace corvane
