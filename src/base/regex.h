// Regular expressions: ICU's engine, the same engine family and syntax that the system's patterns
// (NSRegularExpression) were written for. Texts are UTF-8; every reported range is counted in UTF-16
// code units of the text (ill-formed UTF-8 read as U+FFFD, as in base/text).
//
// Detectors compile their regular expressions on every call, and a pattern that does not
// compile gives the negative result without any report: the free functions at the end do that
// in one go. They keep recently compiled patterns in a small thread-safe cache, which changes no
// result (a compiled pattern is immutable; each call matches with its own matcher).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"

namespace corvane {

// Values chosen by this code base (not NSRegularExpression's raw values).
enum class RegexOption : unsigned {
    None = 0,
    CaseInsensitive = 1,
    AnchorsMatchLines = 2,           // ^ and $ match at line starts and ends
    DotMatchesLineSeparators = 4,    // . matches line terminators too
    AllowCommentsAndWhitespace = 8,  // blanks and #-comments in the pattern are ignored
    IgnoreMetacharacters = 16,       // the whole pattern is a literal text
    UseUnixLineSeparators = 32,      // only \n is a line terminator for ., ^ and $
    UseUnicodeWordBoundaries = 64,   // \b follows Unicode word boundaries (UAX #29)
};

constexpr RegexOption operator|(RegexOption a, RegexOption b) {
    return static_cast<RegexOption>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RegexOption operator&(RegexOption a, RegexOption b) {
    return static_cast<RegexOption>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr RegexOption& operator|=(RegexOption& a, RegexOption b) {
    return a = a | b;
}
// Whether every option of `flags` is set in `options`.
constexpr bool hasOption(RegexOption options, RegexOption flags) {
    return (options & flags) == flags;
}

struct RegexMatch {
    TextRange range;  // the whole match, the same as groups[0]
    // One entry per range: groups[0] is the whole match, groups[n] capture group n, none when that
    // group took no part in the match.
    std::vector<std::optional<TextRange>> groups;

    // The text of a group ("" when the group did not take part or does not exist). `text` is the
    // text that was searched.
    std::string capture(std::string_view text, std::size_t group) const;
    std::optional<TextRange> groupRange(std::size_t group) const {
        return group < groups.size() ? groups[group] : std::nullopt;
    }
    friend bool operator==(const RegexMatch&, const RegexMatch&) = default;
};

class Regex {
  public:
    // nullopt when the pattern does not compile. Goes through the compiled-pattern cache.
    static std::optional<Regex> compile(std::string_view pattern, RegexOption options = RegexOption::None);
    // The same, always compiling anew (for measurements and tests).
    static std::optional<Regex> compileUncached(std::string_view pattern,
                                                RegexOption options = RegexOption::None);

    const std::string& pattern() const;
    RegexOption options() const;
    std::size_t numberOfCaptureGroups() const;
    // The number of the named group "(?<name>...)", none when there is no such group.
    std::optional<std::size_t> groupNumber(std::string_view name) const;

    // Matches are searched left to right over the whole text; after an empty match the search goes
    // on one character later (as NSRegularExpression enumerates).
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Hands each match of a text that is UTF-16 already to `visit`, left to right, until `visit`
    // returns false; ranges count in `text`. A caller that reads the text of many matches converts
    // its text once this way, instead of once per match.
    void enumerateMatches(std::u16string_view text,
                          const std::function<bool(const RegexMatch&)>& visit) const;
    // Whether there is a match anywhere in the text.
    bool matches(std::string_view text) const;
    // Whether the whole text matches.
    bool matchesEntirely(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;
    // Every match replaced by the template, in which "$n" stands for group n (as many digits as the
    // number of groups can have; a group that does not exist or took no part gives ""), "\" makes
    // the next character literal, and a "$" without digits is literal (NSRegularExpression's
    // template rules). A text without any match comes back unchanged.
    std::string replacingAll(std::string_view text, std::string_view templ) const;

    // NSRegularExpression.escapedPattern(for:) and escapedTemplate(for:).
    static std::string escapedPattern(std::string_view text);
    static std::string escapedTemplate(std::string_view text);

    struct Compiled;  // implementation detail

  private:
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
    std::shared_ptr<const Compiled> compiled_;
};

// Compile-and-run in one go; a pattern that does not compile gives the negative result
// (nullopt / empty / false / 0 / the text unchanged) without any report.
std::optional<RegexMatch> regexFirstMatch(std::string_view pattern, std::string_view text,
                                          RegexOption options = RegexOption::None);
std::vector<RegexMatch> regexAllMatches(std::string_view pattern, std::string_view text,
                                        RegexOption options = RegexOption::None);
bool regexMatches(std::string_view pattern, std::string_view text, RegexOption options = RegexOption::None);
std::size_t regexNumberOfMatches(std::string_view pattern, std::string_view text,
                                 RegexOption options = RegexOption::None);
std::string regexReplacingAll(std::string_view pattern, std::string_view text, std::string_view templ,
                              RegexOption options = RegexOption::None);

// The compiled-pattern cache: its capacity (entries kept, least recently used dropped first) and a
// way to empty it (tests, benchmarks).
inline constexpr std::size_t kRegexCacheCapacity = 128;
void clearRegexCache();
std::size_t regexCacheSize();

}  // namespace corvane
