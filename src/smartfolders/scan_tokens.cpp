/*
 * Splits UTF-8 text into one flat vector of number, word, space and symbol tokens in a single
 * pass, with byte ranges into a text the object does not copy, so the text must outlive it. The
 * accessors below check the index against the size, so scanners can probe past either end without
 * bounds checks of their own.
 */
#include "smartfolders/scan_tokens.h"

#include <unicode/uchar.h>

#include "smartfolders/scan_text.h"

namespace corvane::scan {

Tokens::Tokens(std::string_view text) : text_(text) {
    // A guess of about one token per two bytes, to limit reallocation on long texts.
    tokens_.reserve(text.size() / 2 + 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = pos;
        const char c = text[pos];
        // Digits are tested byte by byte before any decoding, because only ASCII digits make
        // numbers.
        if (isAsciiDigit(c)) {
            while (pos < text.size() && isAsciiDigit(text[pos])) ++pos;
            tokens_.push_back({TokenKind::number, begin, pos});
            continue;
        }
        std::size_t next = pos;
        const char32_t cp = decodeAt(text, next);
        if (isLetter(cp)) {
            Token token{TokenKind::word, begin, begin};
            // Only the first letter decides `capitalised`.
            token.capitalised = cp < 0x80 ? isAsciiUpper(c) : u_isupper(static_cast<UChar32>(cp)) != 0;
            bool lower = false;
            pos = begin;
            while (pos < text.size()) {
                std::size_t after = pos;
                const char32_t letter = decodeAt(text, after);
                if (!isLetter(letter)) break;
                // Any lower-case letter clears allUppercase, so a word of letters without case,
                // such as CJK, still counts as all upper case.
                if (letter < 0x80 ? (letter >= 'a' && letter <= 'z')
                                  : u_islower(static_cast<UChar32>(letter)))
                    lower = true;
                pos = after;
            }
            token.end = pos;
            token.allUppercase = !lower;
            tokens_.push_back(token);
            continue;
        }
        if (scan::isSpace(cp)) {
            Token token{TokenKind::space, begin, begin};
            pos = begin;
            while (pos < text.size()) {
                std::size_t after = pos;
                const char32_t space = decodeAt(text, after);
                if (!scan::isSpace(space)) break;
                // Besides CR and LF, U+2028 and U+2029 also mark a line break.
                if (space == '\n' || space == '\r' || space == 0x2028 || space == 0x2029)
                    token.hasNewline = true;
                pos = after;
            }
            token.end = pos;
            tokens_.push_back(token);
            continue;
        }
        // A symbol spans exactly one code point, which may be several bytes long.
        pos = next;
        tokens_.push_back({TokenKind::symbol, begin, pos});
    }
}

bool Tokens::isNumber(std::size_t i, std::size_t minDigits, std::size_t maxDigits) const {
    if (!isNumber(i)) return false;
    // Digits are ASCII, so the byte length is the digit count.
    const std::size_t digits = tokens_[i].end - tokens_[i].begin;
    return digits >= minDigits && digits <= maxDigits;
}

long Tokens::numberValue(std::size_t i) const {
    const auto digits = textOf(i);
    // Nine digits, 999,999,999 at most, fit in a long; a longer number reads as 1,000,000,000,
    // which is above every nine-digit value.
    if (digits.size() > 9) return 1'000'000'000L;
    long value = 0;
    for (char d : digits) value = value * 10 + (d - '0');
    return value;
}

bool Tokens::isSymbol(std::size_t i, char c) const {
    // Only a one-byte symbol can equal `c`, so a symbol of several bytes never matches.
    return i < size() && tokens_[i].kind == TokenKind::symbol && tokens_[i].end - tokens_[i].begin == 1 &&
           text_[tokens_[i].begin] == c;
}

bool Tokens::isInlineSpace(std::size_t i) const {
    return i < size() && tokens_[i].kind == TokenKind::space && !tokens_[i].hasNewline;
}

bool Tokens::wordIs(std::size_t i, std::string_view lowercase) const {
    return isWord(i) && equalsIgnoringCase(textOf(i), lowercase);
}

}  // namespace corvane::scan
