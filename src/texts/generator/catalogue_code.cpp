#include "texts/generator/catalogue_code.h"

namespace corvane::texts::generator {
namespace {

constexpr const char* kGeneratedNote =
    "// Generated from resources/strings/en.json by src/texts/generator; do not edit.\n";

// A C++ string literal of the text; UTF-8 stays as it is.
std::string literal(const std::string& text) {
    static constexpr char kOctal[] = "01234567";
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            out.push_back('\\');
            out.push_back(kOctal[byte >> 6]);
            out.push_back(kOctal[(byte >> 3) & 7]);
            out.push_back(kOctal[byte & 7]);
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string signature(const CatalogueEntry& entry) {
    if (!entry.isFormat()) return "const std::string& " + entry.name + "()";
    std::string out = "std::string " + entry.name + "(";
    for (std::size_t i = 0; i < entry.args.size(); ++i) {
        if (i > 0) out += ", ";
        out += entry.args[i].type == ArgType::number ? "std::int64_t " : "const std::string& ";
        out += entry.args[i].name;
    }
    return out + ")";
}

std::string header(const std::vector<CatalogueEntry>& entries) {
    std::string out = kGeneratedNote;
    out += R"(//
// Every text the application shows, one accessor per key of the English string table, in the table's
// order and with its translator comment.
//
// An accessor is named after its key: the key's words joined, each after the first capitalised
// ("menu.pasteWithEdit.itemFormat" gives menuPasteWithEditItemFormat); the table names the few keys
// that are the English text itself. The first call of an accessor looks its key up (see lookup.h)
// and keeps the text for the rest of the process; every call is safe from any thread. A key the
// table lacks shows as the key itself.
//
// Format entries take the arguments the table declares, in order, and fill them with the typed
// formatter; a translation whose placeholders do not fit shows the key (see format_entry.h).
#pragma once

#include <cstdint>
#include <string>

namespace corvane::texts {

)";
    for (const CatalogueEntry& entry : entries) {
        out += "// " + oneLine(entry.comment) + "\n";
        out += signature(entry) + ";\n";
    }
    out += "\n}  // namespace corvane::texts\n";
    return out;
}

std::string source(const std::vector<CatalogueEntry>& entries) {
    std::string out = kGeneratedNote;
    out +=
        "#include \"texts/catalogue.h\"\n#include \"texts/entry_slot.h\"\n\nnamespace corvane::texts {\n\n";
    for (const CatalogueEntry& entry : entries) {
        out += signature(entry) + " {\n";
        if (entry.isFormat()) {
            out += "    return filled<" + literal(entry.key) + ">(";
            for (std::size_t i = 0; i < entry.args.size(); ++i) {
                if (i > 0) out += ", ";
                out += entry.args[i].name;
            }
            out += ");\n";
        } else {
            out += "    return slot<" + literal(entry.key) + ">();\n";
        }
        out += "}\n";
    }
    out += "\n}  // namespace corvane::texts\n";
    return out;
}

std::string testEntries(const std::vector<CatalogueEntry>& entries) {
    std::string out = kGeneratedNote;
    out += R"(#include "expected_entries.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

const std::string& text(const FormatArg& arg) {
    return std::get<std::string>(arg);
}

std::int64_t number(const FormatArg& arg) {
    return std::get<std::int64_t>(arg);
}

}  // namespace

const std::vector<PlainEntry>& plainEntries() {
    static const std::vector<PlainEntry> entries{
)";
    for (const CatalogueEntry& entry : entries) {
        if (!entry.isFormat()) out += "        {" + literal(entry.key) + ", &texts::" + entry.name + "},\n";
    }
    out += R"(    };
    return entries;
}

const std::vector<FormatEntry>& formatEntries() {
    static const std::vector<FormatEntry> entries{
)";
    for (const CatalogueEntry& entry : entries) {
        if (!entry.isFormat()) continue;
        std::string kinds;
        std::string call;
        for (std::size_t i = 0; i < entry.args.size(); ++i) {
            bool number = entry.args[i].type == ArgType::number;
            if (i > 0) {
                kinds += ", ";
                call += ", ";
            }
            kinds += number ? "ArgKind::number" : "ArgKind::text";
            call += std::string(number ? "number" : "text") + "(args[" + std::to_string(i) + "])";
        }
        out += "        {" + literal(entry.key) + ",\n         {" + kinds + "},\n";
        out += "         [](const Args& args) { return texts::" + entry.name + "(" + call + "); }},\n";
    }
    out += R"(    };
    return entries;
}

}  // namespace corvane
)";
    return out;
}

}  // namespace

CatalogueCode catalogueCode(const std::vector<CatalogueEntry>& entries) {
    return {header(entries), source(entries), testEntries(entries)};
}

}  // namespace corvane::texts::generator
