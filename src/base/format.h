// The typed formatter that fills catalogue formats ("%@", "%ld", "%d", positional "%2$@", ...) with
// their arguments. It never hands text to printf: a format that does not fit its arguments gives none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// A text argument fills "%@"; a whole number fills "%d", "%ld", "%lld" or "%u".
using FormatArg = std::variant<std::string, std::int64_t>;

// Fills `format` with `args`. Placeholders are taken in order ("%@", "%ld") or by position, counted
// from 1 ("%2$@", "%1$ld"); "%%" is a percent sign. None when any placeholder does not fit: a
// conversion other than "@", "d", "ld", "lld" or "u" (also any flag, width or precision), no
// argument left or at that position, an argument of the other kind, a negative number for "%u", or
// positional and sequential placeholders in one format. Arguments that no placeholder uses are fine.
std::optional<std::string> formatText(std::string_view format, const std::vector<FormatArg>& args);

// formatText, or the key itself when the format does not fit: a broken translation shows its key.
std::string formatOrKey(std::string_view key, std::string_view format, const std::vector<FormatArg>& args);

// Decimal digits with a leading "-" for negative numbers; no locale, no grouping.
std::string formatInteger(std::int64_t value);

}  // namespace corvane
