// The one JSON codec of every file the system writes and reads (sorted, pretty-printed, "/" escaped, dates
// since 2001, Base64 bytes, upper-case UUIDs). This header only names the value type, so that records can
// declare their JSON form cheaply; base/json_fields.h has the full type and the object writer and reader
// records code themselves with.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

// std::map-backed objects keep their keys sorted by their UTF-8 bytes.
using JsonValue = nlohmann::json;

class JsonObjectReader;

class JsonEncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A document that is valid JSON but not the expected shape; the message starts with the key path
// ("entries[3].usageCount: ...").
class JsonDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Objects as `{\n  "key" : value,\n  ...\n}` with keys sorted, arrays one element per line, two spaces per
// level, `[]` and `{}` when empty; "/" written as "\/", non-ASCII as raw UTF-8 (a byte that is not valid
// UTF-8 becomes U+FFFD); doubles in the shortest text that reads back exactly, with no ".0" when integral.
// Throws JsonEncodeError for a number that is not finite or a value with no JSON form (binary).
std::string encodeJson(const JsonValue& value);
// What encodeJson writes for one member of an object at the top of a document, without the comma and
// line break before it: `"key" : value`, the value's own lines indented one level. Members of sorted keys
// joined as "{" + ("," between them) "\n  " + member ... + "\n}" ("{}" for none) give encodeJson of the
// whole object, so a document of many keys can be written again without encoding the unchanged ones.
std::string encodeJsonTopLevelMember(const std::string& key, const JsonValue& value);
// Appends what encodeJson writes for `value` when it stands `depth` levels deep in a document (its own
// lines indented that far), so that a long array can be written one element at a time.
void appendJsonValue(std::string& out, const JsonValue& value, int depth);
// Appends what encodeJson writes between the quotes of a string value holding `text`. Escaping looks at
// one character at a time, so a text cut before a byte that does not continue a UTF-8 sequence can be
// escaped piece by piece with the same result.
void appendJsonStringContent(std::string& out, std::string_view text);

// Any standard JSON text (any escape, any white space); nullopt when it does not parse. Never throws.
// An array or object nested deeper than kJsonMaxDepth levels is not built (that would risk the stack):
// it stands in the result as a discarded value (`is_discarded()`), which no typed reading accepts, so
// it is one bad entry of its file rather than a reason to give up on the whole text.
inline constexpr int kJsonMaxDepth = 512;
std::optional<JsonValue> decodeJson(std::string_view text);

}  // namespace corvane
