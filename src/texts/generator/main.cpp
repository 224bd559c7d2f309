// Makes the text catalogue from the English string table:
//   corvane_catalogue_generator catalogue <en.json> <catalogue.h> <catalogue.cpp>
//   corvane_catalogue_generator entries <en.json> <entries.cpp>   (the tests' list of entries)
// Prints every problem of the table and fails when there is one, so a broken table stops the build.
// A file whose content would not change is left alone, so nothing that uses it rebuilds.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "texts/generator/catalogue_code.h"
#include "texts/generator/catalogue_table.h"

namespace {

bool readFile(const std::filesystem::path& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    content = buffer.str();
    return true;
}

bool writeIfChanged(const std::filesystem::path& path, const std::string& content) {
    std::string current;
    if (readFile(path, current) && current == content) return true;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvane::texts::generator;
    std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "catalogue" && argc == 5) || (mode == "entries" && argc == 4))) {
        std::cerr << "usage: " << argv[0] << " catalogue <en.json> <catalogue.h> <catalogue.cpp>\n"
                  << "       " << argv[0] << " entries <en.json> <entries.cpp>\n";
        return 2;
    }
    std::string json;
    if (!readFile(argv[2], json)) {
        std::cerr << argv[2] << ": cannot be read\n";
        return 1;
    }
    CatalogueTable table = readCatalogueTable(json);
    if (!table.problems.empty()) {
        for (const std::string& problem : table.problems) std::cerr << argv[2] << ": " << problem << "\n";
        return 1;
    }
    CatalogueCode code = catalogueCode(table.entries);
    std::vector<std::pair<const char*, const std::string*>> outputs;
    if (mode == "catalogue") {
        outputs = {{argv[3], &code.header}, {argv[4], &code.source}};
    } else {
        outputs = {{argv[3], &code.entries}};
    }
    for (const auto& [path, content] : outputs) {
        if (!writeIfChanged(path, *content)) {
            std::cerr << path << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}
