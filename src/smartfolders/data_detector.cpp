/*
 * Finds links, phone numbers, addresses and dates in a text and reports them as UTF-16 ranges.
 * matches repairs invalid UTF-8 and runs each selected scanner into one shared list, with
 * addresses and dates sharing a single tokenisation. It then drops findings that overlap a
 * stronger one, converts byte offsets to UTF-16, and parses link URLs. The selected types are kept
 * as a bit mask built by the constructor.
 */
#include "smartfolders/data_detector.h"

#include <unicode/locid.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "base/text.h"
#include "smartfolders/address_scanner.h"
#include "smartfolders/date_scanner.h"
#include "smartfolders/link_scanner.h"
#include "smartfolders/phone_scanner.h"
#include "smartfolders/scan_text.h"
#include "smartfolders/scan_tokens.h"

namespace corvane {
namespace {

// Lower ranks win an overlap.
int rank(DataDetectorType type) {
    // So a date inside a link's text is dropped, and an address beats a phone number it overlaps.
    switch (type) {
        case DataDetectorType::link:
            return 0;
        case DataDetectorType::address:
            return 1;
        case DataDetectorType::date:
            return 2;
        case DataDetectorType::phoneNumber:
            return 3;
    }
    // Fallback for a value that is none of the four types; it loses to all of them.
    return 4;
}

// Keeps the findings that overlap no finding of a stronger type (or an earlier one of the same type),
// in text order.
std::vector<scan::ScanMatch> withoutOverlaps(std::vector<scan::ScanMatch> found) {
    // Sorting by rank first lets stronger findings claim their ranges before weaker ones. The
    // stable sort keeps scanner order among findings of equal rank and start.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type);
        return a.begin < b.begin;
    });
    std::vector<scan::ScanMatch> kept;
    std::map<std::size_t, std::size_t> taken;  // begin -> end of the kept findings
    for (auto& match : found) {
        // taken holds disjoint half-open ranges keyed by start. The first kept range starting at
        // or after match.begin overlaps if it starts before match.end; the one before it overlaps
        // if it ends after match.begin. Touching ranges such as [0,5) and [5,9) both stay.
        auto after = taken.lower_bound(match.begin);
        if (after != taken.end() && after->first < match.end) continue;
        if (after != taken.begin() && std::prev(after)->second > match.begin) continue;
        taken.emplace(match.begin, match.end);
        kept.push_back(std::move(match));
    }
    // The kept list is grouped by rank, so it is sorted again to restore text order.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
    return kept;
}

}  // namespace

DataDetector::DataDetector(std::initializer_list<DataDetectorType> types, std::string phoneRegion)
    : phoneRegion_(std::move(phoneRegion)) {
    // types_ is built by OR-ing each type's value into a mask; listing a type twice changes
    // nothing.
    for (DataDetectorType type : types) types_ |= static_cast<unsigned>(type);
}

const std::string& DataDetector::defaultPhoneRegion() {
    // Computed once per process from the default ICU locale's country, such as "DE" for de_DE, or
    // "US" when the locale has none.
    static const std::string region = [] {
        const char* country = icu::Locale::getDefault().getCountry();
        return std::string(country != nullptr && country[0] != '\0' ? country : "US");
    }();
    return region;
}

std::vector<DataDetectorMatch> DataDetector::matches(std::string_view input) const {
    std::string repaired;
    std::string_view text = input;
    // repaired owns the fixed text, so the view stays valid until the offsets are converted.
    if (!isValidUtf8(text)) {
        repaired = validUtf8(text);
        text = repaired;
    }
    std::vector<scan::ScanMatch> found;
    if (has(DataDetectorType::link)) scan::scanLinks(text, found);
    if (has(DataDetectorType::phoneNumber)) scan::scanPhoneNumbers(text, phoneRegion_, found);
    if (has(DataDetectorType::date) || has(DataDetectorType::address)) {
        const scan::Tokens tokens(text);
        if (has(DataDetectorType::address)) scan::scanAddresses(tokens, found);
        if (has(DataDetectorType::date)) scan::scanDates(tokens, found);
    }
    found = withoutOverlaps(std::move(found));

    std::vector<DataDetectorMatch> result;
    result.reserve(found.size());
    // Scanners report byte offsets, but TextRange takes UTF-16 offsets. A preceding "é" (two
    // bytes, one unit) therefore shifts later positions down by one.
    scan::Utf16Offsets offsets(text);
    for (const auto& match : found) {
        const std::size_t begin = offsets.at(match.begin);
        const std::size_t end = offsets.at(match.end);
        DataDetectorMatch out{match.type, TextRange{begin, end - begin}, std::nullopt};
        // Only findings that carry a URL string get out.url, parsed from that string.
        if (!match.url.empty()) out.url = Url::parse(match.url);
        result.push_back(std::move(out));
    }
    return result;
}

// Runs the full detection and keeps the earliest finding, so it costs as much as matches.
std::optional<DataDetectorMatch> DataDetector::firstMatch(std::string_view text) const {
    auto all = matches(text);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

}  // namespace corvane
