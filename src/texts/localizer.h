// Finds the text of a catalogue key in the user's language, with English behind it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/embedded_string_tables.h"
#include "texts/string_table.h"

namespace corvane::texts {

class Localizer {
  public:
    // Tables in the order they are asked, the user's language first.
    explicit Localizer(std::vector<StringTable> tables);

    // The table of the first preferred language that has one (see chooseLanguage), then English.
    // Only those two are parsed; one that does not parse is left out.
    static Localizer forLanguages(const std::vector<std::string>& preferred,
                                  std::span<const EmbeddedStringTable> tables);

    // The first table's text for the key; the key itself when no table has one.
    std::string localizedString(std::string_view key) const;

  private:
    std::vector<StringTable> tables_;
};

}  // namespace corvane::texts
