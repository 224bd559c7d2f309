/*
 * Formats achievement numbers and unlock dates with ICU. The locale comes from an explicit BCP 47
 * tag, or from the process when the tag is empty or fails to parse. achievementProgress combines
 * the bar fraction with two grouped numbers through the catalogue's progress format. An ICU
 * failure never throws: numbers fall back to formatInteger, and a formatter that cannot be made
 * gives an empty date text.
 */
#include "achievements/achievement_progress.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "texts/catalogue.h"
#include "texts/embedded_string_tables.h"
#include "texts/language.h"

namespace corvane {

namespace {

// The process's locale, unless it is C or POSIX: those name no language (ICU answers en_US_POSIX, which
// writes 25000 without grouping), and the texts around the numbers are then in the string table's
// language, so the numbers follow that language.
icu::Locale processLocale() {
    const icu::Locale& current = icu::Locale::getDefault();
    const std::string_view language = current.getLanguage();
    // Any one test is enough: an empty language, the language "c", or a POSIX variant such as
    // en_US_POSIX.
    const bool namesNoLanguage =
        language.empty() || language == "c" || std::string_view(current.getVariant()) == "POSIX";
    if (!namesNoLanguage) return current;
    // chooseLanguage is offered only the languages of the embedded string tables, matched against
    // the preferred languages read from the environment.
    std::vector<std::string_view> available;
    for (const auto& table : texts::embeddedStringTables()) available.push_back(table.language);
    return icu::Locale(
        texts::chooseLanguage(texts::preferredLanguages(texts::processEnvironment()), available).c_str());
}

icu::Locale localeFor(const std::string& localeID) {
    if (localeID.empty()) return processLocale();
    UErrorCode status = U_ZERO_ERROR;
    // A malformed tag sets a failure status, and the process locale is used in its place.
    icu::Locale locale = icu::Locale::forLanguageTag(localeID, status);
    return U_SUCCESS(status) ? locale : processLocale();
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string formatGroupedInteger(std::int64_t value, const std::string& localeID) {
    UErrorCode status = U_ZERO_ERROR;
    // An error at any step of building or rendering leaves status failed; the code then returns
    // formatInteger's text, so a caller always gets some digits.
    const auto formatted = icu::number::NumberFormatter::withLocale(localeFor(localeID))
                               .formatInt(static_cast<int64_t>(value), status)
                               .toString(status);
    if (U_FAILURE(status)) return formatInteger(value);
    return utf8(formatted);
}

AchievementProgress achievementProgress(std::int64_t value, std::int64_t target,
                                        const std::string& localeID) {
    // A target of 0 or below divides by 1. The fraction is then clamped: value 30 against target
    // 20 gives 1.5, which is held at 1.0, and value −5 gives 0.
    const double divisor = static_cast<double>(std::max<std::int64_t>(target, 1));
    const double fraction = std::clamp(static_cast<double>(value) / divisor, 0.0, 1.0);
    // The first number is min(value, target), so 30 against 20 writes the target twice and never a
    // count past it.
    return {fraction, texts::progressFormat(formatGroupedInteger(std::min(value, target), localeID),
                                            formatGroupedInteger(target, localeID))};
}

std::string formatUnlockDate(Date date, const std::string& localeID, const std::string& timeZoneID) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kLong, icu::DateFormat::kShort, localeFor(localeID)));
    // Without a formatter the date line text is empty.
    if (!format) return {};
    // An empty id leaves the locale's default zone. adoptTimeZone hands ownership of the new zone
    // to the formatter.
    if (!timeZoneID.empty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID)));
    // Far beyond any calendar ICU keeps exact; such a stamp comes only from a hand-edited snapshot.
    constexpr double kLimitSeconds = 1e13;
    double seconds = date.secondsSince1970();
    // A NaN or infinite stamp is written as the 1970 epoch instead.
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::clamp(seconds, -kLimitSeconds, kLimitSeconds);
    icu::UnicodeString text;
    // UDate counts milliseconds, hence the ×1000. For example, 2e13 seconds is clamped to 1e13 s
    // and passed as 1e16 ms.
    format->format(static_cast<UDate>(seconds * 1000.0), text);
    return utf8(text);
}

}  // namespace corvane
