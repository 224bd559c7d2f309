// The string tables of resources/strings/, compiled into the program: one per language file.
#pragma once

#include <span>
#include <string_view>

namespace corvane::texts {

struct EmbeddedStringTable {
    std::string_view language;  // the file name without ".json", such as "en" or "pt_BR"
    std::string_view json;      // the file's content
};

// Every table, in file-name order. Generated at configure time from the folder's files.
std::span<const EmbeddedStringTable> embeddedStringTables();

}  // namespace corvane::texts
