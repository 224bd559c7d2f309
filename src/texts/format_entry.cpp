/*
 * Tries formatText on the entry's text and, when that gives nothing, hands the key to formatOrKey
 * as both text and fallback.
 */
#include "texts/format_entry.h"

namespace corvane::texts {

std::string fillFormatEntry(std::string_view key, std::string_view text, const std::vector<FormatArg>& args) {
    if (auto filled = formatText(text, args)) return std::move(*filled);
    return formatOrKey(key, key, args);
}

}  // namespace corvane::texts
