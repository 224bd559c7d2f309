// The C++ made from the catalogue's entries: the accessors' header and source, and the tests' list of
// every entry with its accessor.
#pragma once

#include <string>
#include <vector>

#include "texts/generator/catalogue_table.h"

namespace corvane::texts::generator {

struct CatalogueCode {
    std::string header;   // texts/catalogue.h
    std::string source;   // the accessors' definitions
    std::string entries;  // plainEntries() and formatEntries() of tests/texts/expected_entries.h
};

CatalogueCode catalogueCode(const std::vector<CatalogueEntry>& entries);

}  // namespace corvane::texts::generator
