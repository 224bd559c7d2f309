/*
 * Finds postal addresses in tokenised text and appends each one as an address match from its first
 * token to its last. A street is tried first in the number-first form and then in the name-first
 * form. It must be followed by a comma or a line break, and then by a city line in European, US or
 * British form. Each parser takes a token index and returns the index just past what it read, or
 * nothing. scanAddresses resumes after each match, so matches never overlap.
 */
#include "smartfolders/address_scanner.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "smartfolders/scan_text.h"

namespace corvane::scan {
namespace {

using End = std::optional<std::size_t>;

// Words that end a street name in English ("Main Street", "5th Ave").
constexpr std::string_view kStreetTypes[] = {
    "alley",   "ave",     "avenue", "blvd",     "boulevard", "broadway", "cir",   "circle",
    "close",   "court",   "cres",   "crescent", "ct",        "dr",       "drive", "expressway",
    "freeway", "gardens", "grove",  "hwy",      "highway",   "lane",     "ln",    "loop",
    "mews",    "parkway", "pike",   "pkwy",     "pl",        "place",    "plaza", "rd",
    "road",    "row",     "sq",     "square",   "st",        "street",   "ter",   "terrace",
    "trail",   "trl",     "walk",   "way",      "wharf",     "hill",     "green", "quay",
};

// Words that begin a street name in French, Italian, Spanish and Portuguese ("rue de Rivoli").
constexpr std::string_view kStreetPrefixes[] = {
    "allee", "allée", "av",      "avenida", "avenue", "bd",       "boulevard", "calle", "carrer", "chemin",
    "corso", "cours", "impasse", "largo",   "paseo",  "piazza",   "place",     "plaza", "praca",  "praça",
    "quai",  "route", "rua",     "rue",     "strada", "travessa", "via",       "viale",
};

// Lower-case words inside street and city names ("Unter den Linden", "Frankfurt am Main").
constexpr std::string_view kParticles[] = {
    "am",  "an", "d",   "da", "das", "de", "del", "della", "dem", "den", "der", "des", "di",
    "die", "do", "dos", "du", "el",  "im", "la",  "le",    "les", "sur", "van", "von", "zum",
};

constexpr std::string_view kDirections[] = {"n",  "s",  "e",     "w",     "ne",   "nw",
                                            "se", "sw", "north", "south", "east", "west"};

constexpr std::string_view kUnitWords[] = {"apartment", "apt", "floor", "fl",   "room",    "rm",
                                           "suite",     "ste", "unit",  "bldg", "building"};

constexpr std::string_view kStates[] = {
    "ak", "al", "ar", "as", "az", "ca", "co", "ct", "dc", "de", "fl", "ga", "gu", "hi",
    "ia", "id", "il", "in", "ks", "ky", "la", "ma", "md", "me", "mi", "mn", "mo", "mp",
    "ms", "mt", "nc", "nd", "ne", "nh", "nj", "nm", "nv", "ny", "oh", "ok", "or", "pa",
    "pr", "ri", "sc", "sd", "tn", "tx", "ut", "va", "vi", "vt", "wa", "wi", "wv", "wy",
};

// False for any token that is not a word, so numbers and symbols never match a list entry.
template <std::size_t N>
bool wordIn(const Tokens& t, std::size_t i, const std::string_view (&words)[N]) {
    if (!t.isWord(i)) return false;
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view w) { return t.wordIs(i, w); });
}

class AddressGrammar {
  public:
    explicit AddressGrammar(const Tokens& tokens) : t_(tokens) {}

    // Returns the index after the city line; a street alone never makes a match.
    End parseAt(std::size_t i) const {
        auto street = numberFirstStreet(i);
        if (!street) street = nameFirstStreet(i);
        if (!street) return std::nullopt;
        // The city line follows after a comma or on the next line.
        std::size_t j = *street;
        // The comma and the following space are each optional, but a comma or a line break inside
        // the space is required: "10 Downing Street London" on one line is rejected.
        bool separated = false;
        if (t_.isSymbol(j, ',')) {
            ++j;
            separated = true;
        }
        if (t_.isSpace(j)) {
            separated = separated || t_[j].hasNewline;
            ++j;
        }
        if (!separated) return std::nullopt;
        return cityLine(j);
    }

  private:
    bool isCapitalisedWord(std::size_t i) const { return t_.isWord(i) && t_[i].capitalised; }

    // "5th", "42nd".
    bool isOrdinal(std::size_t i) const {
        // An ordinal spans two tokens, the number and its suffix word, which is why callers step
        // over it by 2.
        return t_.isNumber(i, 1, 3) && (t_.wordIs(i + 1, "st") || t_.wordIs(i + 1, "nd") ||
                                        t_.wordIs(i + 1, "rd") || t_.wordIs(i + 1, "th"));
    }

    // A house number: "77", "221B", "12a", "12/14".
    End houseNumber(std::size_t i) const {
        if (!t_.isNumber(i, 1, 5)) return std::nullopt;
        std::size_t j = i + 1;
        // A single-letter word straight after the number is taken as part of it ("221B").
        if (t_.isWord(j) && t_.textOf(j).size() == 1) ++j;
        if ((t_.isSymbol(j, '/') || t_.isSymbol(j, '-')) && t_.isNumber(j + 1, 1, 5)) j += 2;
        return j;
    }

    // ", Suite 100", " Apt 4B", " #5" after a street.
    std::size_t afterUnit(std::size_t i) const {
        // Returns i unchanged whenever no unit follows, so the street keeps its own end.
        std::size_t j = t_.isSymbol(i, ',') ? i + 1 : i;
        if (!t_.isInlineSpace(j)) return i;
        ++j;
        if (wordIn(t_, j, kUnitWords)) {
            ++j;
            if (t_.isSymbol(j, '.')) ++j;
            if (t_.isInlineSpace(j)) ++j;
        } else if (!t_.isSymbol(j, '#')) {
            return i;
        }
        if (t_.isSymbol(j, '#')) ++j;
        // The unit number may carry one single-letter word ("4B"); a lone all-uppercase word of at
        // most two letters also counts as the unit.
        if (t_.isNumber(j, 1, 6)) return t_.isWord(j + 1) && t_.textOf(j + 1).size() == 1 ? j + 2 : j + 1;
        if (t_.isWord(j) && t_.textOf(j).size() <= 2 && t_[j].allUppercase) return j + 1;
        return i;
    }

    // "1600 Pennsylvania Avenue NW", "10 Downing Street", "8 rue de Rivoli".
    End numberFirstStreet(std::size_t i) const {
        auto number = houseNumber(i);
        if (!number || !t_.isInlineSpace(*number)) return std::nullopt;
        std::size_t j = *number + 1;
        if (wordIn(t_, j, kStreetPrefixes)) {
            std::size_t end = 0;
            std::size_t k = j + 1;
            // Reads up to five words after the prefix, each capitalised or a particle; `end` moves
            // only past capitalised words, so "rue de Rivoli" ends after Rivoli and a trailing
            // particle is left out.
            for (int words = 0; words < 5 && t_.isInlineSpace(k); ++words) {
                if (isCapitalisedWord(k + 1)) {
                    end = k + 2;
                } else if (!wordIn(t_, k + 1, kParticles)) {
                    break;
                }
                k += 2;
                // "d'Orsay", "l'Église"
                if ((t_.isSymbol(k, '\'') || t_.textOf(k) == "\xE2\x80\x99") && isCapitalisedWord(k + 1)) {
                    end = k + 2;
                    k += 2;
                }
            }
            // If no capitalised word follows the prefix, end stays 0 and the English form is tried
            // next from the same word.
            if (end != 0) return end;
        }
        std::size_t nameWords = 0;
        std::size_t k = j;
        for (int words = 0; words < 6; ++words) {
            const bool ordinal = isOrdinal(k);
            if (!ordinal && !isCapitalisedWord(k)) return std::nullopt;
            // A street type closes the name only after at least one name word, except broadway
            // alone; a street type in first place is read as a name word instead.
            if (!ordinal && wordIn(t_, k, kStreetTypes) && (nameWords > 0 || t_.wordIs(k, "broadway"))) {
                std::size_t end = k + 1;
                if (t_.isSymbol(end, '.')) ++end;
                // A capitalised direction after the type joins the street ("Pennsylvania Avenue
                // NW").
                if (t_.isInlineSpace(end) && wordIn(t_, end + 1, kDirections) && t_[end + 1].capitalised)
                    end += 2;
                return afterUnit(end);
            }
            ++nameWords;
            k += ordinal ? 2 : 1;
            if (!t_.isInlineSpace(k)) return std::nullopt;
            ++k;
        }
        return std::nullopt;
    }

    // "Unter den Linden 77", "Hauptstr. 5", "Via Roma 12".
    End nameFirstStreet(std::size_t i) const {
        if (!isCapitalisedWord(i)) return std::nullopt;
        std::size_t k = i + 1;
        for (int words = 0; words < 5; ++words) {
            if (t_.isSymbol(k, '.')) ++k;  // an abbreviated street word
            if (!t_.isInlineSpace(k)) return std::nullopt;
            // A house number after any of up to five words ends the street: "Unter den Linden 77"
            // reads Unter, den and Linden, and ends after 77.
            if (auto number = houseNumber(k + 1)) return number;
            if (!isCapitalisedWord(k + 1) && !wordIn(t_, k + 1, kParticles)) return std::nullopt;
            k += 2;
        }
        return std::nullopt;
    }

    // The ends after one to four words of a city name ("Berlin", "New York", "Frankfurt am Main",
    // "Saint-Denis"), longest first.
    std::vector<std::size_t> cityNameEnds(std::size_t i) const {
        std::vector<std::size_t> ends;
        if (!isCapitalisedWord(i)) return ends;
        std::size_t k = i + 1;
        // The first capitalised word is always an end; each later capitalised word adds one more,
        // while particles are crossed but add none. "Frankfurt am Main" gives the end after Main
        // and then the end after Frankfurt, in that order after the reverse.
        ends.push_back(k);
        for (int words = 0; words < 3; ++words) {
            if (!(t_.isInlineSpace(k) || t_.isSymbol(k, '-'))) break;
            if (isCapitalisedWord(k + 1)) {
                ends.push_back(k + 2);
            } else if (!wordIn(t_, k + 1, kParticles)) {
                break;
            }
            k += 2;
        }
        std::reverse(ends.begin(), ends.end());
        return ends;
    }

    // The token after a British postcode ("SW1A 2AA") that starts at token i.
    End ukPostcode(std::size_t i) const {
        if (i >= t_.size()) return std::nullopt;
        const std::string_view text = t_.text();
        // Reads characters of the raw text from token i's start rather than tokens, so the check
        // does not depend on how the postcode was split into tokens.
        std::size_t p = t_[i].begin;
        auto upper = [&](std::size_t at) { return at < text.size() && isAsciiUpper(text[at]); };
        auto digit = [&](std::size_t at) { return at < text.size() && isAsciiDigit(text[at]); };
        // The pattern is one or two uppercase letters, a digit, an optional letter or digit, one
        // plain space, a digit and two uppercase letters; "SW1A 2AA" passes each step.
        if (!upper(p)) return std::nullopt;
        ++p;
        if (upper(p)) ++p;
        if (!digit(p)) return std::nullopt;
        ++p;
        if (upper(p) || digit(p)) ++p;
        if (p >= text.size() || text[p] != ' ') return std::nullopt;
        ++p;
        if (!digit(p) || !upper(p + 1) || !upper(p + 2)) return std::nullopt;
        p += 3;
        // A letter or digit right after the final letter means the text runs on, so it is
        // rejected.
        if (p < text.size() && isAsciiAlnum(text[p])) return std::nullopt;
        std::size_t k = i;
        while (k < t_.size() && t_[k].end < p) ++k;
        if (k >= t_.size() || t_[k].end != p) return std::nullopt;
        return k + 1;
    }

    End cityLine(std::size_t i) const {
        // European: "10117 Berlin", "D-10117 Berlin", "1012 LG Amsterdam".
        std::size_t p = i;
        // An optional country prefix of one or two uppercase letters and a hyphen ("D-").
        if (t_.isWord(p) && t_[p].allUppercase && t_.textOf(p).size() <= 2 && t_.isSymbol(p + 1, '-')) p += 2;
        if (t_.isNumber(p, 4, 5)) {
            std::size_t q = p + 1;
            // A two-letter uppercase word between the number and the city ("1012 LG Amsterdam") is
            // skipped only when a capitalised word follows it.
            if (t_.isInlineSpace(q) && t_.isWord(q + 1) && t_[q + 1].allUppercase &&
                t_.textOf(q + 1).size() == 2 && t_.isInlineSpace(q + 2) && isCapitalisedWord(q + 3))
                q += 2;
            if (t_.isInlineSpace(q)) {
                const auto ends = cityNameEnds(q + 1);
                if (!ends.empty()) return ends.front();
            }
            // A number of this form commits to the European layout; the US and British forms are
            // not tried.
            return std::nullopt;
        }
        // US: "Washington, DC 20500"; British: "London SW1A 2AA".
        for (std::size_t end : cityNameEnds(i)) {
            std::size_t k = t_.isSymbol(end, ',') ? end + 1 : end;
            if (!t_.isInlineSpace(k)) continue;
            ++k;
            if (t_.isWord(k) && t_[k].allUppercase && wordIn(t_, k, kStates) && t_.isInlineSpace(k + 1) &&
                t_.isNumber(k + 2, 5, 5)) {
                std::size_t zipEnd = k + 3;
                if (t_.isSymbol(zipEnd, '-') && t_.isNumber(zipEnd + 1, 4, 4)) zipEnd += 2;
                return zipEnd;
            }
            if (auto postcode = ukPostcode(k)) return postcode;
        }
        return std::nullopt;
    }

    const Tokens& t_;
};

}  // namespace

void scanAddresses(const Tokens& tokens, std::vector<ScanMatch>& out) {
    const AddressGrammar grammar(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Only a number or a capitalised word can open an address.
        if (!tokens.isNumber(i) && !(tokens.isWord(i) && tokens[i].capitalised)) continue;
        // A token directly after a word or number token is not a start, so an address never begins
        // in the middle of a run.
        if (i > 0 && (tokens.isWord(i - 1) || tokens.isNumber(i - 1))) continue;
        const auto end = grammar.parseAt(i);
        if (!end) continue;
        // A match whose next token is a word or number would end in the middle of a run, so it is
        // dropped.
        if (*end < tokens.size() && (tokens.isWord(*end) || tokens.isNumber(*end))) continue;
        out.push_back({DataDetectorType::address, tokens[i].begin, tokens[*end - 1].end, {}});
        // After the loop's ++i, scanning resumes at *end, the first token after the match.
        i = *end - 1;
    }
}

}  // namespace corvane::scan
