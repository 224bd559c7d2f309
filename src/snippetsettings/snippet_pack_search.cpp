/*
 * Tests whether one text contains another with ICU's collation-based StringSearch, so equality
 * follows the locale's collation instead of bytes. A collator is created anew for each call at
 * secondary strength. Any ICU failure counts as no match.
 */
#include "snippetsettings/snippet_pack_search.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>

#include "base/collation.h"

namespace corvane {

bool localizedTextContains(std::string_view text, std::string_view query, const std::string& locale) {
    // Checked before the empty text, so an empty query is found even in an empty text.
    if (query.empty()) return true;
    if (text.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(locale), status));
    // A collator that cannot be created counts as no match, not as an error.
    if (U_FAILURE(status) || !collator) return false;
    // Secondary strength: letter case does not count, accents do.
    collator->setStrength(icu::Collator::SECONDARY);
    const icu::UnicodeString pattern =
        icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), static_cast<int32_t>(query.size())));
    const icu::UnicodeString target =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
    // StringSearch needs a RuleBasedCollator; a collator of any other type gives no match.
    if (!rules) return false;
    icu::StringSearch search(pattern, target, rules, nullptr, status);
    if (U_FAILURE(status)) return false;
    const int32_t found = search.first(status);
    // The first match is enough; a status error from the search also counts as no match.
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

}  // namespace corvane
