// Named-entity tagging of the words of a text: which words are parts of a person's, a place's or an
// organisation's name.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "base/text_range.h"

namespace corvane {

enum class NameTag { personalName, placeName, organizationName };

class NameTagger {
  public:
    virtual ~NameTagger() = default;

    // Hands each word of the text to `visit` in text order, with its UTF-16 range and its name tag
    // (none for a word that belongs to no name); white space and punctuation are left out. Stops as
    // soon as `visit` returns false.
    virtual void enumerateNameTags(
        std::string_view text, const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const = 0;
};

}  // namespace corvane
