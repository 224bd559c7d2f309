/*
 * Walks the text in UTF-16 units, joining letters, digits, apostrophes and hyphens into words and
 * skipping everything else. It hands each word's range to visit, with a personal-name tag when the
 * word is in the test-set list.
 */
#include "platform/sim/sim_name_tagger.h"

#include <unicode/uchar.h>

#include "base/text.h"

namespace corvane {
namespace {

bool isWordCharacter(char32_t c) {
    return u_isalnum(static_cast<UChar32>(c)) || c == '\'' || c == '-';
}

}  // namespace

void SimNameTagger::enumerateNameTags(
    std::string_view text, const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const {
    ++callCount_;
    const std::u16string units = toUtf16(text);
    std::size_t pos = 0;
    while (pos < units.size()) {
        auto codePointAt = [&](std::size_t at, std::size_t& length) {
            char32_t c = units[at];
            length = 1;
            if (c >= 0xD800 && c <= 0xDBFF && at + 1 < units.size()) {
                // A high surrogate followed by another unit is joined into one code point: 0xD83D,
                // 0xDE00 gives 0x1F600 with a length of 2. A high surrogate at the very end is
                // read alone.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[at + 1] - 0xDC00);
                length = 2;
            }
            return c;
        };
        std::size_t length = 0;
        if (!isWordCharacter(codePointAt(pos, length))) {
            pos += length;
            continue;
        }
        const std::size_t start = pos;
        while (pos < units.size() && isWordCharacter(codePointAt(pos, length))) pos += length;
        // The range is counted in UTF-16 units: the offset of the word and its length.
        const TextRange range{start, pos - start};
        const std::string word = fromUtf16(std::u16string_view(units).substr(start, pos - start));
        std::optional<NameTag> tag;
        if (personalNames_.count(word)) tag = NameTag::personalName;
        // A false answer from visit stops the walk.
        if (!visit(range, tag)) return;
    }
}

}  // namespace corvane
