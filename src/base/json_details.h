// Decoding a stored document with what the reader of a file needs beyond its value: the keys an object
// repeats (a document no writer of ours makes, so a damaged one) and where long strings lie in the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace corvane {

// Where a string value of the decoded document lies in the text: the bytes between its quotes.
struct JsonStringSpan {
    // The string inside the result (its address stays while the result is neither changed nor freed).
    const std::string* value = nullptr;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// A string value left in the text: the value holds an empty binary in its place.
struct JsonRawString {
    // That binary (JsonValue::get_binary()), to tell which value it is.
    const void* value = nullptr;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// What decoding found besides the value.
struct JsonDecodeDetails {
    // Asked for: the spans of the string values of at least this many bytes (once decoded).
    std::size_t stringSpansFrom = static_cast<std::size_t>(-1);
    // Asked for: the string values of members of this name that are at least stringSpansFrom bytes long in
    // the text are checked but not copied (a picture's megabyte of Base64 is decoded from the text itself).
    // Each becomes an empty binary value, its place in rawStrings.
    std::string rawStringMember;

    // Each repetition of a key, as its path ("entries", "entries[3].text"). Of a key's values the first
    // that holds something (not null, "", [] or {}) is kept, else the first; decodeJson without details
    // keeps the same one.
    std::vector<std::string> repeatedKeys;
    // In the order of the text; only strings that are part of the result.
    std::vector<JsonStringSpan> stringSpans;
    // In the order of the text; only values that are part of the result.
    std::vector<JsonRawString> rawStrings;
};
std::optional<JsonValue> decodeJson(std::string_view text, JsonDecodeDetails& details);

}  // namespace corvane
