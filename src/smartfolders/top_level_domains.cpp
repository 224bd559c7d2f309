/*
 * Decides whether a domain label is a top-level domain by lower-casing it and binary-searching one
 * of three constant tables of lower-case names. Two-letter labels are looked up among the country
 * codes and every other length among the generic names, while the ambiguous check uses its own
 * table. Each table must stay sorted for the lookup to find its entries.
 */
#include "smartfolders/top_level_domains.h"

#include <algorithm>
#include <array>
#include <string>

#include "smartfolders/scan_text.h"

namespace corvane {
namespace {

// Sorted, lower case.
constexpr std::array kCountryCodeDomains = {
    "ac", "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az",
    "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bm", "bn", "bo", "br", "bs", "bt", "bw", "by",
    "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu", "cv", "cw",
    "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "er", "es", "et", "eu", "fi",
    "fj", "fk", "fm", "fo", "fr", "ga", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm", "gn", "gp", "gq",
    "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie", "il", "im", "in",
    "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr",
    "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc", "md",
    "me", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt", "mu", "mv", "mw", "mx",
    "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu", "nz", "om", "pa", "pe",
    "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa", "re", "ro", "rs", "ru",
    "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sk", "sl", "sm", "sn", "so", "sr", "ss", "st",
    "su", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl", "tm", "tn", "to", "tr",
    "tt", "tv", "tw", "tz", "ua", "ug", "uk", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi", "vn", "vu",
    "wf", "ws", "ye", "yt", "za", "zm", "zw",
};

// Sorted, lower case.
constexpr std::array kGenericDomains = {
    "aero",   "agency", "app",    "asia", "berlin", "biz",   "blog",   "cat",    "club", "com",
    "coop",   "design", "dev",    "edu",  "gmbh",   "gov",   "guru",   "int",    "jobs", "llc",
    "london", "ltd",    "mil",    "mobi", "museum", "net",   "nyc",    "online", "org",  "paris",
    "pro",    "shop",   "studio", "tech", "tel",    "tokyo", "travel", "vip",    "wiki", "xyz",
};

// Kept sorted and lower case like the tables above, since it is binary-searched; each entry here
// is also in the country-code table.
constexpr std::array kAmbiguous = {
    "am", "as", "at", "be", "by", "cc", "do", "id", "in", "is", "it", "md", "me", "mk",
    "ml", "my", "no", "pl", "pm", "ps", "py", "rs", "sh", "so", "st", "to", "us",
};

// A label that is empty, longer than 16 characters or holds anything but ASCII letters is rejected
// before any lookup. The 16 limit excludes no entry, since the longest generic name has six
// letters. For example, "co2" and "my-site" are false, while "COM" becomes "com" and is found.
template <std::size_t N>
bool containsLowered(const std::array<const char*, N>& sorted, std::string_view label) {
    if (label.empty() || label.size() > 16) return false;
    std::string lowered(label);
    for (char& c : lowered) {
        if (!scan::isAsciiLetter(c)) return false;
        c = scan::asciiLower(c);
    }
    // The table holds C strings and the key is a std::string, so both sides become string_view and
    // compare by content rather than by pointer.
    return std::binary_search(sorted.begin(), sorted.end(), lowered, [](const auto& a, const auto& b) {
        return std::string_view(a) < std::string_view(b);
    });
}

}  // namespace

bool isKnownTopLevelDomain(std::string_view label) {
    // Every generic name has three or more letters, so searching only the country codes for a
    // two-letter label loses nothing.
    if (label.size() == 2) return containsLowered(kCountryCodeDomains, label);
    return containsLowered(kGenericDomains, label);
}

// There is no length split here, because every entry of this table has two letters and any other
// length is simply not found.
bool isAmbiguousTopLevelDomain(std::string_view label) {
    return containsLowered(kAmbiguous, label);
}

}  // namespace corvane
