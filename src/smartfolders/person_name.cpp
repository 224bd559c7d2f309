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

// An initial ("J") or a short form of address ("Dr", "Mrs", "Prof"): what a full stop may end.
constexpr std::size_t kMaxAbbreviationLetters = 4;

// Whether the word ends in a full stop that shortens it: one to four letters, the first upper-case,
// and the word is not the last one (a full stop there ends a sentence).
bool endsInAbbreviationStop(std::string_view word) {
    if (word.size() < 2 || word.back() != '.') return false;
    const std::string_view stem = word.substr(0, word.size() - 1);
    std::size_t letters = 0;
    std::size_t pos = 0;
    while (pos < stem.size()) {
        const auto c = static_cast<UChar32>(scan::decodeAt(stem, pos));
        if (!scan::isLetter(static_cast<char32_t>(c))) return false;
        if (letters == 0 && !(u_isupper(c) || u_istitle(c))) return false;
        ++letters;
    }
    return letters <= kMaxAbbreviationLetters;
}

// One upper-case letter and a full stop.
bool isInitial(std::string_view word) {
    if (!endsInAbbreviationStop(word)) return false;
    std::size_t pos = 0;
    scan::decodeAt(word, pos);
    return pos + 1 == word.size();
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
    // Every excluded character but the full stop rules the text out at once; a full stop only
    // where it does not end an initial or a form of address ("Dr. Watson", "J. Smith").
    std::string excluded(kNameExcludedCharacters.begin(), kNameExcludedCharacters.end());
    std::erase(excluded, '.');
    if (value.find_first_of(excluded) != std::string::npos) return false;
    if (hasDecimalDigit(value) || graphemeCount(value) > kMaxCharacters) return false;

    const auto words = splitOnWhitespace(value);
    if (words.size() < kMinWords || words.size() > kMaxWords) return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        const bool abbreviated = i + 1 < words.size() && endsInAbbreviationStop(word);
        if (abbreviated) word.remove_suffix(1);
        if (word.find('.') != std::string_view::npos) return false;
        if (abbreviated && isInitial(words[i])) continue;
        if (!isNameWord(trimmedOfPunctuation(word))) return false;
    }

    bool found = false;
    tagger.enumerateNameTags(value, [&](TextRange, std::optional<NameTag> tag) {
        found = tag == NameTag::personalName;
        return !found;
    });
    return found;
}

}  // namespace corvane
