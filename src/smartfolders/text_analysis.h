// The pieces of a text that the context actions of a clip offer to open or paste: parts of its link,
// the words of a dotted name, and a value in groups of four.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"
#include "base/url.h"

namespace corvane {

// One query item of a link that has a value.
struct QueryParameter {
    std::string name;
    std::string value;

    bool operator==(const QueryParameter&) const = default;
};

// The last path component of the URL that is neither "/" nor empty, percent-decoded once more when
// that decoding succeeds; none when the path has no such component.
std::optional<std::string> urlLastSegment(const Url& url);

// The query items of the URL whose value is present and not empty, in query order; repeated names
// are all kept. Empty without a query.
std::vector<QueryParameter> urlQueryParameters(const Url& url);

// The words of the first dotted name ("com.example.app", "notes.txt": letters, digits, "_" and "-"
// joined by single dots) that overlaps none of `linkRanges`, the UTF-16 link ranges of the same text;
// none when there is no such name.
std::optional<std::vector<std::string>> dotParts(std::string_view text,
                                                 const std::vector<TextRange>& linkRanges);
// The same, searching the whole text from its first character (the plain form that `dotParts` skips
// ahead of).
std::optional<std::vector<std::string>> dotPartsFromStart(std::string_view text,
                                                          const std::vector<TextRange>& linkRanges);

// A text of 5 or more characters cut from the start into pieces of 4 characters (the last may be
// shorter) joined by "-"; a shorter text unchanged.
std::string groupedByFour(std::string_view text);

}  // namespace corvane
