#include "smartfolders/bundled_name_tagger.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "smartfolders/bundled_name_lists.h"
#include "smartfolders/scan_text.h"

namespace corvane {
namespace {

// The lines of a bundled list, kept as views into the compiled-in text.
class NameList {
  public:
    explicit NameList(std::string_view text) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            auto end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            if (end > pos) names_.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    bool contains(std::string_view name) const {
        return std::binary_search(names_.begin(), names_.end(), name);
    }

  private:
    std::vector<std::string_view> names_;
};

const NameList& givenNames() {
    static const NameList list(bundledGivenNames());
    return list;
}

const NameList& surnames() {
    static const NameList list(bundledSurnames());
    return list;
}

const NameList& commonWords() {
    static const NameList list(bundledCommonWords());
    return list;
}

// Lower case without diacritics: the form of the bundled lists.
std::string folded(std::string_view word) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::string(word);
    icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size()))),
        status);
    if (U_FAILURE(status)) return std::string(word);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (c == 0x2019) {
            kept.append(static_cast<UChar32>('\''));
        } else if ((U_GET_GC_MASK(c) & U_GC_M_MASK) == 0) {
            kept.append(c);
        }
        i += U16_LENGTH(c);
    }
    kept.toLower(icu::Locale::getRoot());
    std::string out;
    kept.toUTF8String(out);
    return out;
}

// The same tests on a folded word.
bool isGivenNameFolded(std::string_view name) {
    if (givenNames().contains(name)) return true;
    const auto hyphen = name.find('-');
    return hyphen != std::string_view::npos && hyphen > 0 && givenNames().contains(name.substr(0, hyphen));
}

bool isSurnameFolded(std::string_view name) {
    if (surnames().contains(name)) return true;
    // The lists write "O'Brien" as "obrien".
    if (name.find('\'') != std::string_view::npos) {
        std::string bare(name);
        std::erase(bare, '\'');
        if (surnames().contains(bare)) return true;
    }
    if (name.find('-') == std::string_view::npos) return false;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        auto end = name.find('-', begin);
        if (end == std::string_view::npos) end = name.size();
        if (end > begin && surnames().contains(name.substr(begin, end - begin))) return true;
        begin = end + 1;
    }
    return false;
}

// Forms of address, written with or without a full stop ("Dr Lovelace", "Mrs. Hopper").
bool isFormOfAddress(std::string_view word) {
    for (std::string_view title : {"mr", "mrs", "ms", "miss", "dr", "prof", "sir", "dame", "lady", "lord"})
        if (scan::equalsIgnoringCase(word, title)) return true;
    return false;
}

bool isApostrophe(char32_t c) {
    return c == '\'' || c == 0x2019;
}

struct Word {
    std::size_t begin = 0;  // byte offsets
    std::size_t end = 0;
    bool capitalised = false;   // an upper-case first letter and some lower-case letter
    bool initial = false;       // one upper-case letter with a full stop right after it
    bool periodAfter = false;   // a full stop follows right after the word
    bool joinedToNext = false;  // only white space, or a full stop and white space, before the next word
};

// What lies between the end of one word and the start of the next.
enum class Gap { none, spaces, period, periodAndSpaces, other };

Gap afterCharacter(Gap gap, char32_t c) {
    if (scan::isSpace(c)) {
        if (gap == Gap::none) return Gap::spaces;
        if (gap == Gap::period) return Gap::periodAndSpaces;
        return gap;
    }
    if (c == '.' && gap == Gap::none) return Gap::period;
    return Gap::other;
}

// The words of the text, with what separates each from the next.
std::vector<Word> wordsOf(std::string_view text) {
    std::vector<Word> words;
    Gap gap = Gap::other;
    auto closeGap = [&](bool beforeWord) {
        if (words.empty()) return;
        Word& last = words.back();
        last.periodAfter = gap == Gap::period || gap == Gap::periodAndSpaces;
        last.initial = last.initial && last.periodAfter;
        last.joinedToNext = beforeWord && (gap == Gap::spaces || gap == Gap::periodAndSpaces);
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const char32_t c = scan::decodeAt(text, next);
        if (!scan::isLetter(c)) {
            gap = afterCharacter(gap, c);
            pos = next;
            continue;
        }
        closeGap(true);
        Word word{pos, pos};
        bool upperFirst = false;
        bool lower = false;
        std::size_t letters = 0;
        while (pos < text.size()) {
            std::size_t after = pos;
            const char32_t letter = scan::decodeAt(text, after);
            const bool inner = (letter == '-' || isApostrophe(letter)) && after < text.size() && [&] {
                std::size_t peek = after;
                return scan::isLetter(scan::decodeAt(text, peek));
            }();
            if (!scan::isLetter(letter) && !inner) break;
            const auto cp = static_cast<UChar32>(letter);
            if (letters == 0) upperFirst = u_isupper(cp) || u_istitle(cp);
            if (u_islower(cp)) lower = true;
            ++letters;
            pos = after;
        }
        word.end = pos;
        word.capitalised = upperFirst && lower;
        word.initial = upperFirst && letters == 1;  // confirmed by the full stop after it
        words.push_back(word);
        gap = Gap::none;
    }
    closeGap(false);
    return words;
}

// The word k of a run may be followed by the next word of the same run.
bool continuesRun(const Word& word, std::string_view text) {
    if (!word.joinedToNext) return false;
    if (!word.periodAfter) return true;
    return word.initial || isFormOfAddress(text.substr(word.begin, word.end - word.begin));
}

bool belongsToRun(const Word& word) {
    return word.capitalised || word.initial;
}

// Where the personal name of the run words[first..last] starts, if it holds one.
std::optional<std::size_t> nameStart(const std::vector<Word>& words, std::size_t first, std::size_t last,
                                     std::string_view text) {
    const std::size_t count = last - first + 1;
    std::vector<std::string> forms(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Word& w = words[first + k];
        forms[k] = folded(text.substr(w.begin, w.end - w.begin));
    }
    // Whether a known surname (or one that is no common word) stands after position k, built from
    // the end so that the run is read once.
    std::vector<bool> surnameAfter(count + 1, false);
    std::vector<bool> uncommonSurnameAfter(count + 1, false);
    for (std::size_t k = count; k-- > 0;) {
        const bool surname = words[first + k].capitalised && isSurnameFolded(forms[k]);
        surnameAfter[k] = surnameAfter[k + 1] || surname;
        uncommonSurnameAfter[k] =
            uncommonSurnameAfter[k + 1] || (surname && !commonWords().contains(forms[k]));
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const Word& w = words[first + k];
        if (w.initial) {
            if (surnameAfter[k + 1]) return first + k;
            continue;
        }
        if (isFormOfAddress(forms[k])) return first + k;
        if (!isGivenNameFolded(forms[k])) continue;
        const bool common = commonWords().contains(forms[k]);
        if (common ? uncommonSurnameAfter[k + 1] : surnameAfter[k + 1]) return first + k;
    }
    return std::nullopt;
}

}  // namespace

bool isKnownGivenName(std::string_view word) {
    return isGivenNameFolded(folded(word));
}

bool isKnownSurname(std::string_view word) {
    return isSurnameFolded(folded(word));
}

bool isCommonWord(std::string_view word) {
    return commonWords().contains(folded(word));
}

void BundledNameTagger::enumerateNameTags(
    std::string_view input, const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const {
    std::string repaired;
    std::string_view text = input;
    if (!isValidUtf8(text)) {
        repaired = validUtf8(text);
        text = repaired;
    }
    const auto words = wordsOf(text);
    std::vector<bool> personal(words.size(), false);
    for (std::size_t i = 0; i < words.size();) {
        if (!belongsToRun(words[i])) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < words.size() && continuesRun(words[last], text) && belongsToRun(words[last + 1]))
            ++last;
        if (last > i) {
            if (const auto start = nameStart(words, i, last, text))
                std::fill(personal.begin() + static_cast<std::ptrdiff_t>(*start),
                          personal.begin() + static_cast<std::ptrdiff_t>(last) + 1, true);
        }
        i = last + 1;
    }
    scan::Utf16Offsets offsets(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t begin = offsets.at(words[i].begin);
        const std::size_t end = offsets.at(words[i].end);
        std::optional<NameTag> tag;
        if (personal[i]) tag = NameTag::personalName;
        if (!visit(TextRange{begin, end - begin}, tag)) return;
    }
}

const NameTagger& bundledNameTagger() {
    static const BundledNameTagger tagger;
    return tagger;
}

}  // namespace corvane
