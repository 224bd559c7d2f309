// Searching a long text only in windows where a pattern can match, each with the context its assertions
// read, so that the matches are exactly those a search of the whole text finds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"
#include "base/text_range.h"

namespace corvane {

// The matches of the pattern inside each window of the UTF-16 text, in text order, with their ranges
// counted in the whole text. Windows come in text order; neighbours may share context characters, but
// no match may reach into a neighbour's part of the text. A pattern that does not compile finds nothing.
std::vector<RegexMatch> regexMatchesInWindows(std::string_view pattern, RegexOption options,
                                              std::u16string_view text,
                                              const std::vector<TextRange>& windows);

// The code points a run is made of: a table for ASCII, a test for the others.
struct RunCharacters {
    std::array<bool, 128> ascii{};
    bool (*other)(char32_t) = nullptr;

    // ASCII letters and digits as asked, and every character of `extra`.
    static constexpr std::array<bool, 128> asciiSet(bool letters, bool digits, std::string_view extra) {
        std::array<bool, 128> set{};
        for (char c = 'a'; c <= 'z'; ++c)
            set[static_cast<unsigned char>(c)] = set[static_cast<unsigned char>(c - 32)] = letters;
        for (char c = '0'; c <= '9'; ++c) set[static_cast<unsigned char>(c)] = digits;
        for (char c : extra) set[static_cast<unsigned char>(c)] = true;
        return set;
    }
};

// Windows around the maximal runs of `characters` which `worthSearching` accepts. Each run is widened by one
// code point after it and, before it, by the format and grapheme-extending characters that a word boundary
// skips and one code point more: what "\b" at either edge of the run looks at. Fits a pattern whose every
// match is made of run characters only.
std::vector<TextRange> runWindows(std::u16string_view text, const RunCharacters& characters,
                                  bool (*worthSearching)(std::u16string_view run));

}  // namespace corvane
