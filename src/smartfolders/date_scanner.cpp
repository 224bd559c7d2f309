/*
 * Finds dates and times in a token stream and appends them as date matches. scanDates walks the
 * tokens and tries the grammar only at numbers and at words from a sorted list of possible first
 * words. DateGrammar::parseAt tries its alternatives in a fixed order and returns the end token of
 * the first one that fits. isEmbedded then rejects a finding glued to a neighbouring word, number
 * or currency sign. After a kept finding the scan resumes past its end, so findings never overlap.
 */
#include "smartfolders/date_scanner.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>

#include "smartfolders/scan_text.h"

namespace corvane::scan {
namespace {

using End = std::optional<std::size_t>;

struct NamedWord {
    std::string_view name;
    bool abbreviation;
};

// Full month names and their abbreviations; "may" has only its full form, and both "sep" and
// "sept" are listed.
constexpr std::array<NamedWord, 24> kMonths = {{
    {"january", false},  {"february", false}, {"march", false},  {"april", false},     {"may", false},
    {"june", false},     {"july", false},     {"august", false}, {"september", false}, {"october", false},
    {"november", false}, {"december", false}, {"jan", true},     {"feb", true},        {"mar", true},
    {"apr", true},       {"jun", true},       {"jul", true},     {"aug", true},        {"sep", true},
    {"sept", true},      {"oct", true},       {"nov", true},     {"dec", true},
}};

constexpr std::array<NamedWord, 17> kWeekdays = {{
    {"monday", false},
    {"tuesday", false},
    {"wednesday", false},
    {"thursday", false},
    {"friday", false},
    {"saturday", false},
    {"sunday", false},
    {"mon", true},
    {"tue", true},
    {"tues", true},
    {"wed", true},
    {"thu", true},
    {"thur", true},
    {"thurs", true},
    {"fri", true},
    {"sat", true},
    {"sun", true},
}};

// Accepted only after a blank and only when the token is all capitals, so an ordinary word such as
// "est" after a time is never taken as a zone.
constexpr std::array<std::string_view, 13> kZoneNames = {"utc", "gmt", "cet", "cest", "bst", "est", "edt",
                                                         "cst", "cdt", "mst", "mdt",  "pst", "pdt"};

// Holds a reference to the tokens, so it must not outlive them. Every parser takes a start token
// and returns one past the last token it accepts, or none.
class DateGrammar {
  public:
    explicit DateGrammar(const Tokens& tokens) : t_(tokens) {}

    // The end (one past the last token) of the date or time that starts at token i.
    End parseAt(std::size_t i) const {
        // Dates come before weekday and relative phrases, and a lone time is tried last, so "5pm
        // tomorrow" is reached only when no date starts at the token. Each success ends after i,
        // so the caller may read the token at end - 1.
        if (auto e = numericDate(i)) return withTrailingTime(*e);
        if (auto e = monthDate(i)) return withTrailingTime(*e);
        if (auto e = weekdayPhrase(i)) return e;
        if (auto e = relativeDay(i)) return e;
        return timeFirst(i);
    }

  private:
    // Whether token i is one of the words; abbreviations must be capitalised, and so must the
    // month names that are also common words ("may", "march").
    std::optional<const NamedWord*> namedWord(std::size_t i, const auto& words) const {
        if (!t_.isWord(i)) return std::nullopt;
        for (const NamedWord& word : words) {
            if (!t_.wordIs(i, word.name)) continue;
            // "March" and "may" are also common words, so they need a capital just as every
            // abbreviation does.
            const bool ambiguous = word.abbreviation || word.name == "may" || word.name == "march";
            if (ambiguous && !t_[i].capitalised) return std::nullopt;
            return &word;
        }
        return std::nullopt;
    }

    bool isDay(std::size_t i) const {
        return t_.isNumber(i, 1, 2) && t_.numberValue(i) >= 1 && t_.numberValue(i) <= 31;
    }
    bool isYear(std::size_t i) const {
        return t_.isNumber(i, 4, 4) && t_.numberValue(i) >= 1000 && t_.numberValue(i) <= 2999;
    }
    // "1st", "22nd", "3rd", "14th": the suffix glued to the day.
    std::size_t afterOrdinal(std::size_t i) const {
        if (t_.wordIs(i, "st") || t_.wordIs(i, "nd") || t_.wordIs(i, "rd") || t_.wordIs(i, "th"))
            return i + 1;
        return i;
    }
    // A blank, or nothing.
    std::size_t afterSpace(std::size_t i) const { return t_.isInlineSpace(i) ? i + 1 : i; }

    // ", 2026" or " 2026" after a day and month.
    std::size_t afterYear(std::size_t i) const {
        std::size_t j = t_.isSymbol(i, ',') ? i + 1 : i;
        // Without a year, i itself comes back, so the comma is not swallowed. Example: "March 14,
        // 2026": the comma, the blank and "2026" follow, and the end is the token after "2026".
        if (t_.isInlineSpace(j) && isYear(j + 1)) return j + 2;
        return i;
    }

    End meridiem(std::size_t i) const {
        const std::size_t k = afterSpace(i);
        if (t_.wordIs(k, "am") || t_.wordIs(k, "pm")) return k + 1;
        // Accepts "a.m." and "p.m.", with the final dot optional. Example: "5 p.m." skips the
        // blank, then "p", ".", "m", "." gives k + 4.
        if ((t_.wordIs(k, "a") || t_.wordIs(k, "p")) && t_.isSymbol(k + 1, '.') && t_.wordIs(k + 2, "m"))
            return t_.isSymbol(k + 3, '.') ? k + 4 : k + 3;
        return std::nullopt;
    }

    // Accepts "Z", "+02", "+02:00", "+0200", " +0000" or " UTC"; without a zone it returns i, so a
    // zone never turns a non-time into a time.
    std::size_t afterZone(std::size_t i) const {
        if (t_.wordIs(i, "z")) return i + 1;
        if ((t_.isSymbol(i, '+') || t_.isSymbol(i, '-')) && t_.isNumber(i + 1, 2, 2)) {
            if (t_.isSymbol(i + 2, ':') && t_.isNumber(i + 3, 2, 2)) return i + 4;
            return i + 2;
        }
        if ((t_.isSymbol(i, '+') || t_.isSymbol(i, '-')) && t_.isNumber(i + 1, 4, 4)) return i + 2;
        // "10:30:00 +0000", as mail headers write it.
        if (t_.isInlineSpace(i) && (t_.isSymbol(i + 1, '+') || t_.isSymbol(i + 1, '-')) &&
            t_.isNumber(i + 2, 4, 4))
            return i + 3;
        if (t_.isInlineSpace(i) && t_.isWord(i + 1) && t_[i + 1].allUppercase)
            for (std::string_view zone : kZoneNames)
                if (t_.wordIs(i + 1, zone)) return i + 2;
        return i;
    }

    End time(std::size_t i) const {
        if (t_.wordIs(i, "noon") || t_.wordIs(i, "midnight")) return i + 1;
        if (!t_.isNumber(i, 1, 2)) return std::nullopt;
        const long hour = t_.numberValue(i);
        std::size_t j = i + 1;
        if (t_.isSymbol(j, ':') && t_.isNumber(j + 1, 2, 2)) {
            // Minutes above 59 reject the whole time, while seconds up to 60 are accepted for a
            // leap second.
            if (t_.numberValue(j + 1) > 59) return std::nullopt;
            j += 2;
            if (t_.isSymbol(j, ':') && t_.isNumber(j + 1, 2, 2) && t_.numberValue(j + 1) <= 60) {
                j += 2;
                if (t_.isSymbol(j, '.') && t_.isNumber(j + 1)) j += 2;
            }
            if (auto e = meridiem(j)) {
                // With am or pm the hour must be 1 to 12; without one it may be 0 to 23.
                if (hour < 1 || hour > 12) return std::nullopt;
                j = *e;
            } else if (hour > 23) {
                return std::nullopt;
            }
            return afterZone(j);
        }
        // "17h30"
        if (t_.wordIs(j, "h") && t_.isNumber(j + 1, 2, 2) && hour <= 23 && t_.numberValue(j + 1) <= 59)
            return j + 2;
        // A bare number without a colon, "h" or am/pm is not a time, so a plain "5" never matches.
        if (auto e = meridiem(j)) {
            if (hour < 1 || hour > 12) return std::nullopt;
            return afterZone(*e);
        }
        return std::nullopt;
    }

    // ", at 5pm", " 10:30" after a date.
    std::size_t withTrailingTime(std::size_t i) const {
        // Returns i when no time follows, so a trailing comma or blank is never included in the
        // date.
        std::size_t k = t_.isSymbol(i, ',') ? i + 1 : i;
        if (!t_.isInlineSpace(k)) return i;
        ++k;
        if (t_.wordIs(k, "at") && t_.isInlineSpace(k + 1)) k += 2;
        if (auto e = time(k)) return *e;
        return i;
    }

    End numericDate(std::size_t i) const {
        if (t_.isNumber(i, 4, 4)) {
            // 2026-03-14, 2026/03/14, 2026.03.14, with an ISO time after the "T".
            const auto sep = t_.isSymbol(i + 1, '-')   ? '-'
                             : t_.isSymbol(i + 1, '/') ? '/'
                             : t_.isSymbol(i + 1, '.') ? '.'
                                                       : 0;
            if (sep == 0 || !isYear(i) || !t_.isNumber(i + 2, 1, 2) || !t_.isSymbol(i + 3, sep) ||
                !t_.isNumber(i + 4, 1, 2))
                return std::nullopt;
            const long month = t_.numberValue(i + 2);
            const long day = t_.numberValue(i + 4);
            if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
            std::size_t end = i + 5;
            // An ISO time follows only the hyphen form, e.g. "2026-03-14T10:30Z".
            if (sep == '-' && t_.wordIs(end, "t"))
                if (auto e = time(end + 1)) end = *e;
            return end;
        }
        if (!t_.isNumber(i, 1, 2)) return std::nullopt;
        const auto sep = t_.isSymbol(i + 1, '/')   ? '/'
                         : t_.isSymbol(i + 1, '.') ? '.'
                         : t_.isSymbol(i + 1, '-') ? '-'
                                                   : 0;
        if (sep == 0 || !t_.isNumber(i + 2, 1, 2) || !t_.isSymbol(i + 3, sep)) return std::nullopt;
        // A two-digit year is accepted as well as a four-digit one in 1000 to 2999.
        const bool shortYear = t_.isNumber(i + 4, 2, 2);
        if (!shortYear && !isYear(i + 4)) return std::nullopt;
        // "14.03.26" is a date, "1.2.26" more likely a version.
        if (shortYear && sep != '/' && (!t_.isNumber(i, 2, 2) || !t_.isNumber(i + 2, 2, 2)))
            return std::nullopt;
        const long a = t_.numberValue(i);
        const long b = t_.numberValue(i + 2);
        // Either order of day and month is enough: "13/05/2026" reads day first, "05/13/2026"
        // month first, and "13/13/2026" fits neither and is rejected.
        const bool dayFirst = a >= 1 && a <= 31 && b >= 1 && b <= 12;
        const bool monthFirst = a >= 1 && a <= 12 && b >= 1 && b <= 31;
        if (!dayFirst && !monthFirst) return std::nullopt;
        return i + 5;
    }

    End monthDate(std::size_t i) const {
        if (auto month = namedWord(i, kMonths)) {
            std::size_t j = i + 1;
            if ((*month)->abbreviation && t_.isSymbol(j, '.')) ++j;
            if (!t_.isInlineSpace(j)) return std::nullopt;
            // A month name alone is no date: it needs a day ("March 14th, 2026") or a year ("March
            // 2026") after it.
            if (isDay(j + 1)) return afterYear(afterOrdinal(j + 2));  // March 14, 2026
            if (isYear(j + 1)) return j + 2;                          // March 2026
            return std::nullopt;
        }
        if (!isDay(i)) return std::nullopt;
        const std::size_t k = afterOrdinal(i + 1);
        // The hyphen form needs a year of two or four digits, e.g. "14-Mar-26".
        if (t_.isSymbol(k, '-')) {  // 14-Mar-2026
            if (namedWord(k + 1, kMonths) && t_.isSymbol(k + 2, '-') &&
                (t_.isNumber(k + 3, 2, 2) || isYear(k + 3)))
                return k + 4;
            return std::nullopt;
        }
        if (!t_.isInlineSpace(k)) return std::nullopt;
        std::size_t m = k + 1;
        // Accepts "14 March", "14th of March" and "14 Mar. 2026".
        if (t_.wordIs(m, "of") && t_.isInlineSpace(m + 1)) m += 2;  // 14th of March
        auto month = namedWord(m, kMonths);
        if (!month) return std::nullopt;
        std::size_t end = m + 1;
        if ((*month)->abbreviation && t_.isSymbol(end, '.')) ++end;
        return afterYear(end);
    }

    End weekdayPhrase(std::size_t i) const {
        auto weekday = namedWord(i, kWeekdays);
        if (!weekday) return std::nullopt;
        std::size_t j = i + 1;
        if ((*weekday)->abbreviation && t_.isSymbol(j, '.')) ++j;
        std::size_t k = t_.isSymbol(j, ',') ? j + 1 : j;
        if (t_.isInlineSpace(k)) {
            if (auto e = monthDate(k + 1)) return withTrailingTime(*e);
            if (auto e = numericDate(k + 1)) return withTrailingTime(*e);
            std::size_t m = k + 1;
            if (t_.wordIs(m, "at") && t_.isInlineSpace(m + 1)) m += 2;
            if (auto e = time(m)) return e;
        }
        // A full weekday alone is a date ("Friday"); an abbreviation alone ("Fri") is not. A comma
        // after the weekday is then not part of the finding.
        if ((*weekday)->abbreviation) return std::nullopt;
        return j;
    }

    End relativeDay(std::size_t i) const {
        if (t_.wordIs(i, "today") || t_.wordIs(i, "tomorrow") || t_.wordIs(i, "yesterday") ||
            t_.wordIs(i, "tonight"))
            return withTrailingTime(i + 1);
        const bool next = t_.wordIs(i, "next") || t_.wordIs(i, "last");
        const bool current = t_.wordIs(i, "this");
        // "next", "last" and "this" need a blank and a weekday, week, weekend, month or year after
        // them; morning, afternoon and evening follow only "this".
        if ((!next && !current) || !t_.isInlineSpace(i + 1)) return std::nullopt;
        const std::size_t w = i + 2;
        const bool unit =
            t_.wordIs(w, "week") || t_.wordIs(w, "weekend") || t_.wordIs(w, "month") || t_.wordIs(w, "year");
        const bool partOfDay =
            current && (t_.wordIs(w, "morning") || t_.wordIs(w, "afternoon") || t_.wordIs(w, "evening"));
        if (namedWord(w, kWeekdays) || unit || partOfDay) return withTrailingTime(w + 1);
        return std::nullopt;
    }

    // "5pm tomorrow", "10:30 on Monday", or a time alone.
    End timeFirst(std::size_t i) const {
        auto e = time(i);
        // A time followed by a day phrase ends with that day, as in "10:30 on Monday"; otherwise
        // the time alone is the finding.
        if (!e || !t_.isInlineSpace(*e)) return e;
        std::size_t m = *e + 1;
        if (t_.wordIs(m, "on") && t_.isInlineSpace(m + 1)) m += 2;
        if (auto day = relativeDay(m)) return day;
        if (auto day = weekdayPhrase(m)) return day;
        if (auto day = monthDate(m)) return day;
        if (auto day = numericDate(m)) return day;
        return e;
    }

    const Tokens& t_;
};

// Characters that join a date to a neighbouring word or number ("v1-2026-03-14", "14.03.2026.1");
// a colon only joins numbers, so "Deadline:14/03/2026" still holds a date.
bool joins(const Tokens& t, std::size_t joiner, std::size_t neighbour) {
    // Because a colon joins only numbers, "10:30:2026-03-14" stays joined while
    // "Deadline:14/03/2026" does not.
    if (t.isSymbol(joiner, ':')) return t.isNumber(neighbour);
    const bool joiningSymbol = t.isSymbol(joiner, '.') || t.isSymbol(joiner, '/') || t.isSymbol(joiner, '-');
    return joiningSymbol && (t.isWord(neighbour) || t.isNumber(neighbour));
}

// Whether a word can begin a date or time: most words of a text cannot, and this spares them the
// grammar.
bool mayStartDate(const Tokens& t, std::size_t i) {
    // Must stay sorted for binary_search, and must include every word with which parseAt can begin
    // a finding, or such findings are never tried. Numbers bypass this filter.
    static constexpr std::string_view kStarters[] = {
        "apr",       "april",     "aug",      "august",  "dec",      "december", "feb",      "february",
        "fri",       "friday",    "jan",      "january", "jul",      "july",     "jun",      "june",
        "last",      "mar",       "march",    "may",     "midnight", "mon",      "monday",   "next",
        "noon",      "nov",       "november", "oct",     "october",  "sat",      "saturday", "sep",
        "sept",      "september", "sun",      "sunday",  "this",     "thu",      "thur",     "thurs",
        "thursday",  "today",     "tomorrow", "tonight", "tue",      "tues",     "tuesday",  "wed",
        "wednesday", "yesterday",
    };
    const std::string_view word = t.textOf(i);
    // The 3 to 9 length bound keeps the copy within the nine-byte buffer; "wednesday" and
    // "september" have exactly nine letters.
    if (word.size() < 3 || word.size() > 9) return false;
    char lowered[9];
    for (std::size_t k = 0; k < word.size(); ++k) lowered[k] = asciiLower(word[k]);
    return std::binary_search(std::begin(kStarters), std::end(kStarters),
                              std::string_view(lowered, word.size()));
}

bool isCurrency(const Tokens& t, std::size_t i) {
    if (i >= t.size() || t[i].kind != TokenKind::symbol) return false;
    const auto s = t.textOf(i);
    // A number right after a currency sign such as "$" is an amount, so isEmbedded rejects a date
    // there.
    return s == "$" || s == "\xE2\x82\xAC" || s == "\xC2\xA3" || s == "\xC2\xA5";
}

// Whether a finding at tokens [begin, end) is glued to a longer word, number or numeric sequence.
bool isEmbedded(const Tokens& t, std::size_t begin, std::size_t end) {
    if (begin > 0) {
        const std::size_t p = begin - 1;
        if (t.isWord(p) || t.isNumber(p) || isCurrency(t, p)) return true;
        // A joining symbol counts only when a word or number lies beyond it. Example: in
        // "v1-2026-03-14" the date starts at "2026", the "-" before it joins the "1", and so the
        // date is rejected.
        if (p > 0 && joins(t, p, p - 1)) return true;
    }
    if (end < t.size()) {
        if (t.isWord(end) || t.isNumber(end)) return true;
        if (joins(t, end, end + 1)) return true;
    }
    return false;
}

}  // namespace

void scanDates(const Tokens& tokens, std::vector<ScanMatch>& out) {
    const DateGrammar grammar(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens.isNumber(i) && !(tokens.isWord(i) && mayStartDate(tokens, i))) continue;
        const auto end = grammar.parseAt(i);
        // A rejected start is not skipped past, so a later token can still begin a finding of its
        // own.
        if (!end || isEmbedded(tokens, i, *end)) continue;
        out.push_back({DataDetectorType::date, tokens[i].begin, tokens[*end - 1].end, {}});
        // The loop's increment then moves to *end, the first token after the finding.
        i = *end - 1;
    }
}

}  // namespace corvane::scan
