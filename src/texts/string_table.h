// One language's string table: the text and translator comment of every catalogue key.
//
// A table is a JSON file in resources/strings/ named after its language ("en.json", "de.json",
// "pt_BR.json"). It holds one object whose members are the catalogue keys, each an object with a
// "comment" for translators (never shown) and the "text" shown in that language:
//
//   {
//     "menu.clipsHeader": {"comment": "Recent clips section header", "text": "Recent clips"},
//     "menu.moreClipboardItems.format": {"comment": "...", "text": "More clips (%ld)"}
//   }
//
// The English table also declares the catalogue's accessors, which are generated from it: a format
// entry lists its arguments in "args" and a key that is English text gives its accessor's "name" (see
// texts/generator/catalogue_table.h). Lookups ignore both.
//
// Every file in that folder is compiled into the program at build time; adding a language needs a
// new file and no code. A member whose "text" is missing, not a string or empty counts as not
// translated, so the lookup falls back to English for it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::texts {

struct StringTableEntry {
    std::string comment;
    std::string text;
};

class StringTable {
  public:
    StringTable() = default;

    // None when the text is not a JSON object or names a key twice: such a table is not trusted
    // at all rather than half.
    static std::optional<StringTable> parse(std::string_view source);

    // The entry of a key, or null when the table has no text for it.
    const StringTableEntry* find(std::string_view key) const;

    const std::map<std::string, StringTableEntry, std::less<>>& entries() const { return entries_; }

  private:
    std::map<std::string, StringTableEntry, std::less<>> entries_;
};

}  // namespace corvane::texts
