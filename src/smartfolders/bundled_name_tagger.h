// The desktop's personal-name tagger: capitalised words that start with a known given name, or a
// form of address followed by a known surname, make a personal name. Needs no display or network.
#pragma once

#include "platform/name_tagger.h"

namespace corvane {

class BundledNameTagger : public NameTagger {
  public:
    // Words are runs of letters with inner apostrophes and hyphens. A run of two or more consecutive
    // capitalised words (an upper-case first letter and some lower-case letter), separated only by
    // white space, is a personal name when its first word is a known given name ("Grace Hopper"), or
    // when its first word is a form of address and its last a known surname ("Dr Lovelace"). Every
    // word of such a run is tagged `personalName`; no other tag is given.
    void enumerateNameTags(
        std::string_view text,
        const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const override;
};

// The process's tagger over the bundled lists.
const NameTagger& bundledNameTagger();

// Whether a word, compared without letter case and diacritics, is on a bundled list. A hyphenated
// given name counts by its first part ("Jean-Luc").
bool isKnownGivenName(std::string_view word);
bool isKnownSurname(std::string_view word);

}  // namespace corvane
