/*
 * Limits regular-expression searches over UTF-16 text to windows. runWindows finds runs of
 * characters from a given set, keeps those that worthSearching accepts, and widens each run so
 * word boundaries still see its neighbours. regexMatchesInWindows compiles the pattern once,
 * searches each window on its own, and shifts every match and capture group back to whole-text
 * offsets.
 */
#include "smartfolders/regex_windows.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/text.h"

namespace corvane {
namespace {

// U16_NEXT and U16_PREV move pos over one code point, pairing surrogates; a lone surrogate comes
// back as itself.
char32_t codePointAt(std::u16string_view text, std::size_t& pos) {
    UChar32 c = 0;
    U16_NEXT(text.data(), pos, text.size(), c);
    return static_cast<char32_t>(c);
}

char32_t codePointBefore(std::u16string_view text, std::size_t& pos) {
    UChar32 c = 0;
    U16_PREV(text.data(), 0, pos, c);
    return static_cast<char32_t>(c);
}

// The characters that a word boundary looks through when it reads the character before it.
bool isSkippedByWordBoundary(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return u_hasBinaryProperty(u, UCHAR_GRAPHEME_EXTEND) || u_charType(u) == U_FORMAT_CHAR;
}

TextRange shifted(TextRange range, std::size_t by) {
    return {range.location + by, range.length};
}

}  // namespace

std::vector<RegexMatch> regexMatchesInWindows(std::string_view pattern, RegexOption options,
                                              std::u16string_view text,
                                              const std::vector<TextRange>& windows) {
    std::vector<RegexMatch> matches;
    if (windows.empty()) return matches;
    const auto regex = Regex::compile(pattern, options);
    if (!regex) return matches;
    for (const TextRange& window : windows) {
        // A window reaching past the text's end is skipped, not clipped.
        if (window.end() > text.size()) continue;
        // The regex sees only the window's text; the offsets it reports are then moved by the
        // window's location, and groups that did not take part stay empty.
        regex->enumerateMatches(text.substr(window.location, window.length), [&](RegexMatch match) {
            match.range = shifted(match.range, window.location);
            for (auto& group : match.groups)
                if (group) group = shifted(*group, window.location);
            matches.push_back(std::move(match));
            return true;
        });
    }
    return matches;
}

std::vector<TextRange> runWindows(std::u16string_view text, const RunCharacters& characters,
                                  bool (*worthSearching)(std::u16string_view run)) {
    // Whether the code point at `pos` belongs to a run; `pos` moves past it either way.
    auto inRun = [&](std::size_t& pos) {
        // An ASCII unit indexes the table directly. Anything else is decoded as a full code point
        // and given to the optional other test; with no such test, no non-ASCII character belongs
        // to a run.
        const char16_t unit = text[pos];
        if (unit < 0x80) {
            ++pos;
            return characters.ascii[unit];
        }
        const char32_t c = codePointAt(text, pos);
        return characters.other != nullptr && characters.other(c);
    };
    std::vector<TextRange> windows;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t runBegin = pos;
        // pos has already moved past the character that is not in a run.
        if (!inRun(pos)) continue;
        std::size_t runEnd = pos;
        while (runEnd < text.size()) {
            std::size_t after = runEnd;
            if (!inRun(after)) break;
            runEnd = after;
        }
        pos = runEnd;
        if (!worthSearching(text.substr(runBegin, runEnd - runBegin))) continue;

        std::size_t begin = runBegin;
        // Steps back over grapheme extenders and format characters, then past one more code point,
        // which is consumed before it is tested. The window thus holds the character a word
        // boundary reads before the run.
        while (begin > 0) {
            if (!isSkippedByWordBoundary(codePointBefore(text, begin))) break;
        }
        std::size_t end = runEnd;
        // Likewise the window takes in one code point after the run.
        if (end < text.size()) codePointAt(text, end);
        windows.push_back({begin, end - begin});
    }
    return windows;
}

}  // namespace corvane
