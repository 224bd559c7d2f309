// The catalogue's entries as the English string table declares them, checked before any code is made
// from them: the generator refuses a table it cannot turn into a sound catalogue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::texts::generator {

enum class ArgType { text, number };

struct CatalogueArg {
    ArgType type;
    std::string name;  // the parameter's name in the accessor
};

struct CatalogueEntry {
    std::string key;
    std::string name;  // the accessor's name
    std::string comment;
    std::vector<CatalogueArg> args;  // empty for a plain entry

    bool isFormat() const { return !args.empty(); }
};

struct CatalogueTable {
    std::vector<CatalogueEntry> entries;  // in the table's order
    std::vector<std::string> problems;    // each names its key; the entries are unusable when any
};

// The accessor name a key gives: its dot-separated words joined, each after the first capitalised
// ("menu.pasteWithEdit.itemFormat" gives "menuPasteWithEditItemFormat"). Empty when the key is not
// such words (it starts with a letter, its words are letters and digits), so the table must name it.
std::string accessorNameOfKey(std::string_view key);

// Reads the English table. Each member is `"key": {"comment": ..., "text": ..., "name": ..., "args":
// [...]}`: "comment" and "text" are required and not empty; "name" gives the accessor's name and is
// required only when the key gives none; "args" makes a format entry and lists its arguments in order,
// each "text <name>" or "number <name>". A format text must use each argument exactly once with a
// placeholder of its type; a plain text holds no placeholder. Names must be distinct.
CatalogueTable readCatalogueTable(std::string_view json);

}  // namespace corvane::texts::generator
