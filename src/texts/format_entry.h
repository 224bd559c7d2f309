// Fills the text of a format entry with its arguments, falling back when a translation is broken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"

namespace corvane::texts {

// The text filled with the arguments. When the text's placeholders do not fit them (a broken
// translation), the key is filled instead: a key that is English text ("%lld / 4,000") then still
// reads well, and a dotted key, which holds no placeholder, shows as itself with the arguments
// dropped. The same holds for a key the table lacks, whose text is the key.
std::string fillFormatEntry(std::string_view key, std::string_view text, const std::vector<FormatArg>& args);

}  // namespace corvane::texts
