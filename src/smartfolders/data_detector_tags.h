// The data-detector primitives of tagging: whether a text is one short value, which detector kinds
// (date, address, link, e-mail, phone) occur in it, where its links lie, and whether it spans lines.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/text_range.h"
#include "base/url.h"
#include "smartfolders/clipboard_auto_tag.h"
#include "smartfolders/data_detector.h"

namespace corvane {

// The trimmed text is not empty, has no line feed, and has fewer than four words, or four to eight
// words in fewer than 97 characters.
bool isLikelySingleValue(std::string_view text);

// The tags of every date, address, link and phone-number match of the text (a subset of date,
// address, url, email and phone).
AutoTagSet detectedDataTags(std::string_view text);

// The tag of one match: a link is `email` when its URL's scheme is exactly "mailto", else `url`.
std::optional<ClipboardAutoTag> dataDetectorTag(const DataDetectorMatch& match);

// The UTF-16 ranges of the links of the text, in text order.
std::vector<TextRange> linkRanges(std::string_view text);

// `detectedDataTags` and `linkRanges` from one detector pass. Links win every overlap, so the links
// among all matches are exactly those a detector for links alone reports.
struct DetectedData {
    AutoTagSet tags;
    std::vector<TextRange> linkRanges;
};
DetectedData detectedDataTagsAndLinkRanges(std::string_view text);

// Whether the text holds a line feed (a carriage return alone is no line break).
bool containsNewline(std::string_view text);

// The URL of the first link of the text; none when it has no link or its first link has no URL.
std::optional<Url> firstURL(std::string_view text);

}  // namespace corvane
