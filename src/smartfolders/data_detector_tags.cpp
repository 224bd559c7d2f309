/*
 * Maps data-detector matches to clipboard auto-tags and link ranges, and judges whether a text is
 * one short value. Each function builds its own detector with only the kinds it needs and reads
 * the matches in text order. The combined function takes tags and link ranges from a single
 * detector pass instead of two.
 */
#include "smartfolders/data_detector_tags.h"

#include "base/text.h"
#include "smartfolders/scan_text.h"

namespace corvane {
namespace {

// Thresholds of isLikelySingleValue: under four words any length passes, four to eight words pass
// only within 96 graphemes, and nine or more words fail.
constexpr std::size_t kFewWords = 4;
constexpr std::size_t kTooManyWords = 9;
constexpr std::size_t kMaxCharactersOfSeveralWords = 96;

// The number of white-space separated words of a well-formed text, counted up to `limit`.
std::size_t wordCount(std::string_view text, std::size_t limit) {
    std::size_t words = 0;
    bool inWord = false;
    std::size_t pos = 0;
    // Counting stops at `limit`, so a long text costs only its first words; decodeAt moves pos
    // past one character each round.
    while (pos < text.size() && words < limit) {
        const bool space = scan::isSpace(scan::decodeAt(text, pos));
        // A word is counted at its first non-space character, so "  a  bc" gives 2.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

}  // namespace

bool isLikelySingleValue(std::string_view text) {
    std::string repaired;
    const std::string_view value = trimmedView(text, repaired);
    if (value.empty() || value.find('\n') != std::string_view::npos) return false;
    // Example: "call Ana at the front desk" has six words, so its 26 graphemes decide, and it
    // passes.
    const std::size_t words = wordCount(value, kTooManyWords);
    if (words >= kTooManyWords) return false;
    if (words < kFewWords) return true;
    return graphemeCount(value) <= kMaxCharactersOfSeveralWords;
}

std::optional<ClipboardAutoTag> dataDetectorTag(const DataDetectorMatch& match) {
    switch (match.type) {
        case DataDetectorType::date:
            return ClipboardAutoTag::date;
        case DataDetectorType::address:
            return ClipboardAutoTag::address;
        case DataDetectorType::phoneNumber:
            return ClipboardAutoTag::phone;
        case DataDetectorType::link:
            if (match.url && match.url->scheme() == "mailto") return ClipboardAutoTag::email;
            return ClipboardAutoTag::url;
    }
    // Reached only for a value outside the four enumerators, such as a combination of bits.
    return std::nullopt;
}

AutoTagSet detectedDataTags(std::string_view text) {
    const DataDetector detector{DataDetectorType::date, DataDetectorType::address, DataDetectorType::link,
                                DataDetectorType::phoneNumber};
    AutoTagSet tags;
    for (const auto& match : detector.matches(text))
        if (auto tag = dataDetectorTag(match)) tags.insert(*tag);
    return tags;
}

std::vector<TextRange> linkRanges(std::string_view text) {
    const DataDetector detector{DataDetectorType::link};
    std::vector<TextRange> ranges;
    for (const auto& match : detector.matches(text)) ranges.push_back(match.range);
    return ranges;
}

DetectedData detectedDataTagsAndLinkRanges(std::string_view text) {
    const DataDetector detector{DataDetectorType::date, DataDetectorType::address, DataDetectorType::link,
                                DataDetectorType::phoneNumber};
    DetectedData data;
    for (const auto& match : detector.matches(text)) {
        if (auto tag = dataDetectorTag(match)) data.tags.insert(*tag);
        if (match.type == DataDetectorType::link) data.linkRanges.push_back(match.range);
    }
    return data;
}

bool containsNewline(std::string_view text) {
    return text.find('\n') != std::string_view::npos;
}

std::optional<Url> firstURL(std::string_view text) {
    const DataDetector detector{DataDetectorType::link};
    auto match = detector.firstMatch(text);
    // The type check keeps the result to links even if firstMatch reports another kind.
    if (!match || match->type != DataDetectorType::link) return std::nullopt;
    return match->url;
}

}  // namespace corvane
