#include "smartfolders/bundled_name_tagger.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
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

// Forms of address written without a full stop ("Dr Lovelace", "Mrs Hopper").
bool isTitle(std::string_view word) {
    for (std::string_view title : {"mr", "mrs", "ms", "miss", "dr", "prof", "sir", "dame", "lady", "lord"})
        if (scan::equalsIgnoringCase(word, title)) return true;
    return false;
}

bool isApostrophe(char32_t c) {
    return c == '\'' || c == 0x2019;
}

struct Word {
    std::size_t begin;  // byte offsets
    std::size_t end;
    bool capitalised;
};

// The words of the text and, for each, whether only white space separates it from the next one.
std::vector<Word> wordsOf(std::string_view text, std::vector<bool>& joinedToNext) {
    std::vector<Word> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const char32_t c = scan::decodeAt(text, next);
        if (!scan::isLetter(c)) {
            if (!scan::isSpace(c) && !joinedToNext.empty()) joinedToNext.back() = false;
            pos = next;
            continue;
        }
        Word word{pos, pos, false};
        bool lower = false;
        bool first = true;
        while (pos < text.size()) {
            std::size_t after = pos;
            const char32_t letter = scan::decodeAt(text, after);
            const bool inner = (letter == '-' || isApostrophe(letter)) && after < text.size() && [&] {
                std::size_t peek = after;
                return scan::isLetter(scan::decodeAt(text, peek));
            }();
            if (!scan::isLetter(letter) && !inner) break;
            const auto cp = static_cast<UChar32>(letter);
            if (first) word.capitalised = u_isupper(cp) || u_istitle(cp);
            if (u_islower(cp)) lower = true;
            first = false;
            pos = after;
        }
        word.end = pos;
        word.capitalised = word.capitalised && lower;
        words.push_back(word);
        joinedToNext.push_back(true);
    }
    if (!joinedToNext.empty()) joinedToNext.back() = false;
    return words;
}

}  // namespace

bool isKnownGivenName(std::string_view word) {
    const std::string name = folded(word);
    if (givenNames().contains(name)) return true;
    const auto hyphen = name.find('-');
    return hyphen != std::string::npos && hyphen > 0 &&
           givenNames().contains(std::string_view(name).substr(0, hyphen));
}

bool isKnownSurname(std::string_view word) {
    return surnames().contains(folded(word));
}

void BundledNameTagger::enumerateNameTags(
    std::string_view input, const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const {
    std::string repaired;
    std::string_view text = input;
    if (!isValidUtf8(text)) {
        repaired = validUtf8(text);
        text = repaired;
    }
    std::vector<bool> joinedToNext;
    const auto words = wordsOf(text, joinedToNext);
    std::vector<bool> personal(words.size(), false);
    for (std::size_t i = 0; i < words.size();) {
        if (!words[i].capitalised) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < words.size() && joinedToNext[last] && words[last + 1].capitalised) ++last;
        if (last > i) {
            auto wordAt = [&](std::size_t k) {
                return text.substr(words[k].begin, words[k].end - words[k].begin);
            };
            const bool givenFirst = isKnownGivenName(wordAt(i));
            const bool titledSurname = isTitle(wordAt(i)) && isKnownSurname(wordAt(last));
            if (givenFirst || titledSurname)
                std::fill(personal.begin() + i, personal.begin() + last + 1, true);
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
