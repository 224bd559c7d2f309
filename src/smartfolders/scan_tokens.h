// The word, number, space and symbol tokens of a text, on which the date and address scanners walk.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvane::scan {

enum class TokenKind { word, number, space, symbol };

struct Token {
    TokenKind kind;
    std::size_t begin;  // byte offsets into the text
    std::size_t end;
    bool hasNewline = false;    // a space token that holds a line break
    bool capitalised = false;   // a word whose first letter is upper case
    bool allUppercase = false;  // a word without lower-case letters
};

// Words are runs of letters (any script), numbers runs of ASCII digits, spaces runs of white space;
// every other code point is a symbol of its own. The text must be well-formed UTF-8.
class Tokens {
  public:
    explicit Tokens(std::string_view text);

    std::string_view text() const { return text_; }
    std::size_t size() const { return tokens_.size(); }
    const Token& operator[](std::size_t i) const { return tokens_[i]; }
    std::string_view textOf(std::size_t i) const {
        return text_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin);
    }

    bool isWord(std::size_t i) const { return i < size() && tokens_[i].kind == TokenKind::word; }
    bool isNumber(std::size_t i) const { return i < size() && tokens_[i].kind == TokenKind::number; }
    // A number of `minDigits` to `maxDigits` digits.
    bool isNumber(std::size_t i, std::size_t minDigits, std::size_t maxDigits) const;
    // The value of a number token (numbers of more than nine digits read as a huge value).
    long numberValue(std::size_t i) const;
    bool isSymbol(std::size_t i, char c) const;
    // A space token without a line break.
    bool isInlineSpace(std::size_t i) const;
    bool isSpace(std::size_t i) const { return i < size() && tokens_[i].kind == TokenKind::space; }
    // A word that equals `lowercase` without regard to ASCII case.
    bool wordIs(std::size_t i, std::string_view lowercase) const;

  private:
    std::string_view text_;
    std::vector<Token> tokens_;
};

}  // namespace corvane::scan
