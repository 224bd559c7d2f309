// Whether a text looks like a person's name: two to four capitalised words without digits, full stops
// or other symbols, in which a name tagger finds a personal name.
#pragma once

#include <array>
#include <string_view>

#include "platform/name_tagger.h"

namespace corvane {

// Characters that rule a text out as a name. The full stop among them refuses an initial or a form of
// address ("J. Smith", "Dr. Watson") along with the abbreviations that look like them.
inline constexpr std::array<char, 22> kNameExcludedCharacters = {'.', ',', ';', ':', '/', '\\', '_', '#',
                                                                 '%', '&', '*', '+', '=', '[',  ']', '{',
                                                                 '}', '(', ')', '<', '>', '"'};

// The tagger runs only after every cheap character and word test has passed, and stops at the first
// personal name.
bool looksLikePersonName(std::string_view text, const NameTagger& tagger);

}  // namespace corvane
