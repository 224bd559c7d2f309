/*
 * Refuses a text by cheap tests in order: a line break, "@" or "://", an excluded character, a
 * decimal digit, more than 80 grapheme clusters, fewer than two or more than four words, or a word
 * that is not a capitalised letter word once its end punctuation is stripped. A text that survives
 * all of these is handed to the name tagger.
 */
#include "smartfolders/person_name.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "base/text.h"
#include "smartfolders/scan_text.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxCharacters = 80;
constexpr std::size_t kMinWords = 2;
constexpr std::size_t kMaxWords = 4;

bool isPunctuation(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0;
}

// The word without the punctuation at its ends.
std::string_view trimmedOfPunctuation(std::string_view word) {
    std::size_t begin = 0;
    while (begin < word.size()) {
        std::size_t next = begin;
        if (!isPunctuation(scan::decodeAt(word, next))) break;
        begin = next;
    }
    std::size_t end = word.size();
    while (end > begin) {
        std::size_t previous = end;
        if (!isPunctuation(scan::decodeBefore(word, previous))) break;
        end = previous;
    }
    return word.substr(begin, end - begin);
}

// Letters, hyphens and apostrophes only; an upper-case first letter; at least one lower-case letter.
bool isNameWord(std::string_view word) {
    if (word.empty()) return false;
    bool first = true;
    bool lower = false;
    std::size_t pos = 0;
    while (pos < word.size()) {
        const auto c = static_cast<UChar32>(scan::decodeAt(word, pos));
        const bool letter = scan::isLetter(static_cast<char32_t>(c));
        if (!letter && c != '-' && c != '\'') return false;
        if (first && !(u_isupper(c) || u_istitle(c))) return false;
        if (u_islower(c)) lower = true;
        first = false;
    }
    return lower;
}

bool hasDecimalDigit(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (u_isdigit(static_cast<UChar32>(scan::decodeAt(text, pos)))) return true;
    return false;
}

}  // namespace

bool looksLikePersonName(std::string_view text, const NameTagger& tagger) {
    std::string repaired;
    const std::string_view value = trimmedView(text, repaired);
    if (value.empty()) return false;
    if (value.find('\n') != std::string::npos || value.find('@') != std::string::npos ||
        value.find("://") != std::string::npos)
        return false;
    // Any excluded character rules the text out, a full stop too: "J. Smith" is not told apart from
    // "St. Louis" or "Fig. Three" by its words.
    if (value.find_first_of(std::string_view(kNameExcludedCharacters.data(),
                                             kNameExcludedCharacters.size())) != std::string_view::npos)
        return false;
    // The length cap counts grapheme clusters, not bytes.
    if (hasDecimalDigit(value) || graphemeCount(value) > kMaxCharacters) return false;

    const auto words = splitOnWhitespace(value);
    if (words.size() < kMinWords || words.size() > kMaxWords) return false;
    for (const auto& word : words)
        if (!isNameWord(trimmedOfPunctuation(word))) return false;

    // Each tag overwrites found, but the callback stops the enumeration at the first personal
    // name, so found ends true only when one was tagged.
    bool found = false;
    tagger.enumerateNameTags(value, [&](TextRange, std::optional<NameTag> tag) {
        found = tag == NameTag::personalName;
        return !found;
    });
    return found;
}

}  // namespace corvane
