// The desktop's personal-name tagger: capitalised words make a personal name only with evidence from
// the bundled given-name, surname and common-word lists. Needs no display or network.
#pragma once

#include "platform/name_tagger.h"

namespace corvane {

class BundledNameTagger : public NameTagger {
  public:
    // Words are runs of letters with inner apostrophes and hyphens. A run is two or more consecutive
    // capitalised words (an upper-case first letter and some lower-case letter) or initials (one
    // upper-case letter and a full stop), separated only by white space; a full stop may also end a
    // form of address ("Dr."). A run holds a personal name from the first word that is
    //   - a known given name followed later in the run by a known surname ("Jane Doe"); when the
    //     given name is also a common word ("Grace", "Mark"), that surname must not be one too, so
    //     "Mark Down" and "Hi Mark" are no names but "Grace Hopper" is;
    //   - an initial followed later in the run by a known surname ("J. Smith");
    //   - a form of address followed by another word of the run ("Dr. Watson").
    // That word and the rest of the run are tagged `personalName`; no other tag is given.
    void enumerateNameTags(
        std::string_view text,
        const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const override;
};

// The process's tagger over the bundled lists. Safe to use from any thread: it holds no mutable state.
const NameTagger& bundledNameTagger();

// Whether a word, compared without letter case and diacritics, is on a bundled list. A hyphenated
// given name counts by its first part ("Jean-Luc"); a surname counts with or without its apostrophes
// ("O'Brien") and, when double-barrelled, by any of its parts ("Smith-Jones").
bool isKnownGivenName(std::string_view word);
bool isKnownSurname(std::string_view word);
// Greetings, months, weekdays, colours and words of titles and places ("Happy", "April", "Blue",
// "Page", "Kong").
bool isCommonWord(std::string_view word);

}  // namespace corvane
