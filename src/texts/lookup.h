// The lookup behind every catalogue entry: run once per entry, at its first use.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::texts {

using Lookup = std::function<std::string(std::string_view key)>;

// The text of a key in the language chosen from the environment when the first entry was read
// (the user's table, then English, then the key itself). Safe to call from any thread.
std::string lookUpText(std::string_view key);

// Replaces the lookup for entries not read yet, so tests can count lookups or supply their own
// table. Entries already read keep their text.
void setLookupForTesting(Lookup lookup);

}  // namespace corvane::texts
