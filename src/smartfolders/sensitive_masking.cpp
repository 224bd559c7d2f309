#include "smartfolders/sensitive_masking.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "smartfolders/number_character.h"
#include "smartfolders/regex_windows.h"

namespace corvane {
namespace {

constexpr std::size_t kKeptDigits = 4;
constexpr std::size_t kMiddleEdge = 4;

std::string repeated(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out.append(piece);
    return out;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) out.append(piece);
    return out;
}

// A match's text and the text of its groups, read from the UTF-16 form of the searched text, in
// which its ranges are counted.
std::string group(const RegexMatch& match, std::u16string_view text, std::size_t number) {
    const auto range = match.groupRange(number);
    if (!range || range->end() > text.size()) return {};
    return fromUtf16(text.substr(range->location, range->length));
}

std::string maskEmailMatch(const RegexMatch& match, std::u16string_view text) {
    return maskEmailLocalPart(group(match, text, 1)) + "@" + group(match, text, 2);
}

std::string maskDigitsMatch(const RegexMatch& match, std::u16string_view text) {
    return maskDigits(group(match, text, 0), kKeptDigits, kMaskBullet);
}

std::string maskMiddleMatch(const RegexMatch& match, std::u16string_view text) {
    return maskMiddle(group(match, text, 0));
}

// Separator, key and "=" stay; the value, however long, becomes three bullets.
std::string maskParameterMatch(const RegexMatch& match, std::u16string_view text) {
    return group(match, text, 1) + repeated(kMaskBullet, 3);
}

// ---- Where each pattern can match ------------------------------------------------------------------
// Most of the patterns can start at any letter, which makes a search of the whole text slow. Each
// such pattern only runs where a match can lie, and the windows keep the context its assertions
// read, so every step finds exactly the matches a search of the whole text would.

bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// The decimal digits of the text, counted up to `enough`.
std::size_t countDecimalDigits(std::u16string_view text, std::size_t enough) {
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size() && digits < enough;) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        if (c < 0x80 ? isAsciiDigit(static_cast<char32_t>(c)) : u_isdigit(c) != 0) ++digits;
    }
    return digits;
}

// A superset of what an e-mail match is made of: the letters that match A to Z without regard to
// case are ASCII letters and a few others, all among the letters of any script.
bool isLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) != 0;
}

constexpr RunCharacters kEmailCharacters{RunCharacters::asciiSet(true, true, "._%+-@"), isLetter};

bool holdsAtSign(std::u16string_view run) {
    return run.find(u'@') != std::u16string_view::npos;
}

std::vector<TextRange> emailWindows(std::u16string_view text) {
    return runWindows(text, kEmailCharacters, holdsAtSign);
}

// A superset of what an IBAN match is made of: letters and decimal digits of any script.
bool isLetterOrDecimalDigit(char32_t c) {
    return u_isalnum(static_cast<UChar32>(c)) != 0;
}

constexpr RunCharacters kIBANCharacters{RunCharacters::asciiSet(true, true, ""), isLetterOrDecimalDigit};

// An IBAN match has at least 14 characters, two of them decimal digits.
bool mayHoldIBAN(std::u16string_view run) {
    return run.size() >= 14 && countDecimalDigits(run, 2) >= 2;
}

std::vector<TextRange> ibanWindows(std::u16string_view text) {
    return runWindows(text, kIBANCharacters, mayHoldIBAN);
}

// A card match is made of decimal digits, blanks and hyphens, and holds at least 13 digits.
bool isDecimalDigit(char32_t c) {
    return u_isdigit(static_cast<UChar32>(c)) != 0;
}

constexpr RunCharacters kCardCharacters{RunCharacters::asciiSet(false, true, " -"), isDecimalDigit};

bool runMayHoldCardNumber(std::u16string_view run) {
    return countDecimalDigits(run, 13) >= 13;
}

std::vector<TextRange> cardWindows(std::u16string_view text) {
    return runWindows(text, kCardCharacters, runMayHoldCardNumber);
}

// Characters that certainly end a parameter's value.
bool endsParameterValue(char16_t c) {
    return c == u'&' || c == u';' || c == u',' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Every key name ends in one of these letters; a character outside ASCII may match one of them
// without regard to case.
bool mayEndKeyName(char16_t c) {
    if (c >= 0x80) return true;
    switch (c | 0x20) {
        case 'n':
        case 'y':
        case 't':
        case 'd':
        case 's':
        case 'h':
            return true;
        default:
            return false;
    }
}

// A secret parameter's "=" follows the last letter of a key name. Each window reaches back far
// enough for a separator and the longest key name (every character of the text matches at least one
// letter of the key, so the key is never longer in the text than in the pattern) and on to the end of
// the value. A window begins no earlier than the end of the one before: a value ends at an ampersand,
// a semicolon, a comma or a blank, which the next match can only use as its separator. "^" cannot
// fake a separator at the start of a window: a key name there would have its "=" inside the window,
// and that "=" would have opened a window of its own, ending after it.
std::vector<TextRange> parameterWindows(std::u16string_view text) {
    constexpr std::size_t kReach = 32;
    std::vector<TextRange> windows;
    std::size_t floor = 0;
    for (std::size_t eq = text.find(u'='); eq != std::u16string_view::npos; eq = text.find(u'=', eq + 1)) {
        if (eq == 0 || !mayEndKeyName(text[eq - 1])) continue;
        const std::size_t begin = std::max(floor, eq > kReach ? eq - kReach : 0);
        std::size_t end = eq + 1;
        while (end < text.size() && !endsParameterValue(text[end])) ++end;
        windows.push_back({begin, end - begin});
        floor = end;
        eq = end - 1;
    }
    return windows;
}

// ---- The steps -------------------------------------------------------------------------------------

struct MaskStep {
    std::string_view pattern;
    RegexOption options;
    std::vector<TextRange> (*windows)(std::u16string_view);  // null: the whole text
    std::string (*mask)(const RegexMatch&, std::u16string_view);
};

// The order matters: a later pattern sees the bullets an earlier one left, so a card number masked
// as a card is not found again as a phone number.
constexpr MaskStep kSteps[] = {
    {"\\b([A-Z0-9._%+-]+)@([A-Z0-9.-]+\\.[A-Z]{2,})\\b", RegexOption::CaseInsensitive, emailWindows,
     maskEmailMatch},
    {"\\b(?:\\d[ -]*?){13,19}\\b", RegexOption::None, cardWindows, maskDigitsMatch},
    {"\\b[A-Z]{2}\\d{2}[A-Z0-9]{10,30}\\b", RegexOption::CaseInsensitive, ibanWindows, maskMiddleMatch},
    {"\\+?\\d[\\d\\-\\s\\(\\)]{7,}\\d", RegexOption::None, nullptr, maskDigitsMatch},
    {"((?:\\?|&|;|,|\\s|^)(?:(?:token|access_token|refresh_token|api[_-]?key|secret|password|pass|pwd|"
     "authorization|auth))=)([^&\\s;,]+)",
     RegexOption::CaseInsensitive, parameterWindows, maskParameterMatch},
};

// One step over the whole text; nullopt when the pattern finds nothing (or does not compile).
// Matches never overlap and come in text order, so the copy is built front to back: the same text
// that replacing them from the last to the first would give.
std::optional<std::string> applyStep(const MaskStep& step, std::string_view text) {
    std::u16string utf16;
    std::vector<RegexMatch> matches;
    if (step.windows) {
        utf16 = toUtf16(text);
        matches = regexMatchesInWindows(step.pattern, step.options, utf16, step.windows(utf16));
        if (matches.empty()) return std::nullopt;
    } else {
        matches = regexAllMatches(step.pattern, text, step.options);
        if (matches.empty()) return std::nullopt;
        utf16 = toUtf16(text);
    }
    const std::u16string_view view(utf16);
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (const RegexMatch& match : matches) {
        if (match.range.location < done || match.range.end() > view.size()) continue;
        out.append(fromUtf16(view.substr(done, match.range.location - done)));
        out.append(step.mask(match, view));
        done = match.range.end();
    }
    out.append(fromUtf16(view.substr(done)));
    return out;
}

}  // namespace

std::string maskSensitiveData(std::string_view text) {
    std::string current(text);
    for (const MaskStep& step : kSteps) {
        if (auto masked = applyStep(step, current)) current = std::move(*masked);
    }
    return current;
}

std::string maskEmailLocalPart(std::string_view local) {
    std::vector<std::string> characters = graphemeClusters(local);
    const std::size_t count = characters.size();
    if (count <= 1) return repeated(kMaskBullet, 3);
    const std::size_t kept = count >= 3 ? count / 3 : 1;
    characters.resize(kept);
    return joined(characters) + repeated(kMaskBullet, count - kept);
}

std::string maskDigits(std::string_view text, std::size_t keep, std::string_view mask) {
    // Masked runs are mostly ASCII, where every byte is a character and the numbers are 0 to 9 (CR LF
    // is one character, but neither half is a number).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const auto numbers = static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
        if (numbers <= keep) return std::string(text);
        std::string out;
        out.reserve(text.size() + (numbers - keep) * mask.size());
        std::size_t toMask = numbers - keep;
        for (char c : text) {
            if (toMask > 0 && c >= '0' && c <= '9') {
                out.append(mask);
                --toMask;
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<std::string> characters = graphemeClusters(text);
    const auto numbers = static_cast<std::size_t>(std::count_if(
        characters.begin(), characters.end(), [](const std::string& c) { return isNumberCharacter(c); }));
    if (numbers <= keep) return std::string(text);
    std::size_t kept = 0;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        if (!isNumberCharacter(*it)) continue;
        if (kept < keep) {
            ++kept;
        } else {
            *it = std::string(mask);
        }
    }
    return joined(characters);
}

std::string maskMiddle(std::string_view value) {
    const std::vector<std::string> characters = graphemeClusters(value);
    if (characters.size() < 2 * kMiddleEdge + 1) return std::string(value);
    std::string out;
    for (std::size_t i = 0; i < kMiddleEdge; ++i) out.append(characters[i]);
    out.append(repeated(kMaskBullet, characters.size() - 2 * kMiddleEdge));
    for (std::size_t i = characters.size() - kMiddleEdge; i < characters.size(); ++i)
        out.append(characters[i]);
    return out;
}

}  // namespace corvane
