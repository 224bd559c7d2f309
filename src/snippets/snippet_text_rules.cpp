/*
 * Group names are compared through one caseless key, and default titles are derived from snippet
 * text. groupNameKey and groupNamesEqual both build that key with caselessKey, so a key lookup and
 * a pairwise comparison always agree.
 */
#include "snippets/snippet_text_rules.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "base/text.h"

namespace corvane {
namespace {

constexpr int kDefaultTitleLimit = 40;
constexpr int kDefaultTitleTail = 10;

icu::UnicodeString normalized(const icu::Normalizer2* normalizer, const icu::UnicodeString& text) {
    // Without a normalizer, or if normalizing fails, the text comes back unchanged, so the key
    // falls back to plain case folding instead of failing.
    if (normalizer == nullptr) return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

// The canonical caseless form: decompose, fold, compose again, so that folding sees the base letters
// and canonically equivalent spellings give one key.
icu::UnicodeString caselessKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Reset, because ICU calls return at once when the status already holds an error, so a failed
    // NFD lookup would also lose NFC.
    status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const std::string valid = validUtf8(text);
    icu::UnicodeString key = normalized(nfd, icu::UnicodeString::fromUTF8(icu::StringPiece(
                                                 valid.data(), static_cast<int32_t>(valid.size()))));
    key.foldCase(U_FOLD_CASE_DEFAULT);
    return normalized(nfc, key);
}

}  // namespace

std::string defaultSnippetTitle(std::string_view text) {
    const std::string spaced = replacingOccurrences(text, "\\n", " ");
    return truncateMiddle(trimmed(spaced), kDefaultTitleLimit, kDefaultTitleTail);
}

std::string groupNameKey(std::string_view name) {
    std::string key;
    caselessKey(name).toUTF8String(key);
    return key;
}

bool groupNamesEqual(std::string_view a, std::string_view b) {
    // Identical bytes skip both ICU conversions.
    if (a == b) return true;
    return caselessKey(a) == caselessKey(b);
}

}  // namespace corvane
