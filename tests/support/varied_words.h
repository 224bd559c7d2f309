// Text of words of varied lengths and scripts, for the views that lay text out: long texts of it have
// break points everywhere and characters of one to three bytes, as real prose has.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

namespace corvane::testing {

// At least `bytes` bytes of words, `first` before them and `last` after them, the same every time.
inline std::string variedWords(std::size_t bytes, const std::string& first, const std::string& last) {
    static const char* const kSyllables[] = {"ka",  "lo", "mé",  "ri", "tsu", "ön",
                                             "vax", "pe", "qui", "zy", "ħa"};
    std::string text = first;
    unsigned state = 7;
    while (text.size() < bytes) {
        text += ' ';
        const unsigned syllables = 1 + state % 4;
        for (unsigned i = 0; i < syllables; ++i) {
            state = state * 1103515245u + 12345u;
            text += kSyllables[(state >> 16) % std::size(kSyllables)];
        }
    }
    return text + " " + last;
}

}  // namespace corvane::testing
