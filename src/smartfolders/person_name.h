// Whether a text looks like a person's name: two to four capitalised words (or initials) without
// digits or symbols, in which a name tagger finds a personal name.
#pragma once

#include <array>
#include <string_view>

#include "platform/name_tagger.h"

namespace corvane {

// Characters that never occur in a name as written in a clip, except for the full stop that ends
// an initial or a short form of address before another word ("J. Smith", "Dr. Watson").
inline constexpr std::array<char, 22> kNameExcludedCharacters = {'.', ',', ';', ':', '/', '\\', '_', '#',
                                                                 '%', '&', '*', '+', '=', '[',  ']', '{',
                                                                 '}', '(', ')', '<', '>', '"'};

// The tagger runs only after every cheap character and word test has passed, and stops at the first
// personal name.
bool looksLikePersonName(std::string_view text, const NameTagger& tagger);

}  // namespace corvane
