/*
 * Checks the English string table and turns each of its members into a CatalogueEntry for the code
 * generator. parseWithoutDuplicates first rejects invalid JSON, a root that is not an object, and
 * any member name repeated within one object at any depth. readCatalogueTable then walks the
 * members in file order, checking the allowed members, the required texts, the accessor name taken
 * from the key or from "name", the distinctness of names, the argument declarations and the
 * placeholders. Every problem is appended to table.problems and the walk goes on, so one run
 * reports them all.
 */
#include "texts/generator/catalogue_table.h"

#include <nlohmann/json.hpp>
#include <set>

#include "base/format.h"

namespace corvane::texts::generator {
namespace {

using Json = nlohmann::ordered_json;

bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool isLetterOrDigit(char c) {
    return isLowerLetter(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A lowerCamelCase C++ name: a lower-case letter, then letters and digits.
bool isLowerCamelName(std::string_view name) {
    // Only ASCII letters and digits pass: "item2" is accepted, while "2fa", "Item" and "my_item"
    // are not.
    if (name.empty() || !isLowerLetter(name.front())) return false;
    for (char c : name) {
        if (!isLetterOrDigit(c)) return false;
    }
    return true;
}

// Parses while watching every object for a member name given twice, which a parsed object would
// silently keep only once.
std::optional<Json> parseWithoutDuplicates(std::string_view json, std::vector<std::string>& problems) {
    // One name set per object still open, used as a stack, so each entry object's member names are
    // checked apart from the root's keys and from other entries.
    std::vector<std::set<std::string>> open;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                break;
            case Json::parse_event_t::key:
                // A failed insert means the innermost open object already had this member name.
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                    problems.push_back("\"" + parsed.get<std::string>() + "\" appears twice in one object");
                break;
            default:
                break;
        }
        // Returning true keeps every parsed value; the callback only records problems.
        return true;
    };
    // With exceptions off, malformed input gives a discarded value instead of throwing.
    Json document = Json::parse(json.begin(), json.end(), watch, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        problems.push_back("the table is not valid JSON");
        return std::nullopt;
    }
    if (!document.is_object()) {
        problems.push_back("the table is not a JSON object");
        return std::nullopt;
    }
    return document;
}

std::string requiredText(const Json& value, const char* member, const std::string& key,
                         std::vector<std::string>& problems) {
    auto found = value.find(member);
    // A missing, non-string or empty member all give the same problem and an empty result, which
    // the caller reads as "no text to check".
    if (found == value.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        problems.push_back(key + ": \"" + member + "\" must be a text that is not empty");
        return {};
    }
    return found->get<std::string>();
}

std::vector<CatalogueArg> readArgs(const Json& args, const std::string& key,
                                   std::vector<std::string>& problems) {
    std::vector<CatalogueArg> result;
    // A present but empty list is refused, because an entry with no arguments counts as plain and
    // should leave "args" out.
    if (!args.is_array() || args.empty()) {
        problems.push_back(key + ": \"args\" must be a list of at least one argument");
        return result;
    }
    std::set<std::string> names;
    for (const Json& arg : args) {
        // A non-string item becomes "", which fails the type check below and is reported as
        // argument "".
        std::string declared = arg.is_string() ? arg.get<std::string>() : std::string();
        auto space = declared.find(' ');
        // Split at the first space: "number count" gives type "number" and name "count"; "number"
        // alone gives an empty name, and "text  x" gives the name " x", both refused.
        std::string type = declared.substr(0, space);
        std::string name = space == std::string::npos ? std::string() : declared.substr(space + 1);
        if ((type != "text" && type != "number") || !isLowerCamelName(name)) {
            problems.push_back(key + ": argument \"" + declared +
                               "\" is not \"text <name>\" or \"number <name>\"");
            continue;
        }
        // A repeated name is reported but still added, so the caller's problem count sees it.
        if (!names.insert(name).second) problems.push_back(key + ": argument " + name + " is declared twice");
        result.push_back({type == "text" ? ArgType::text : ArgType::number, name});
    }
    return result;
}

std::size_t occurrences(std::string_view haystack, std::string_view needle) {
    std::size_t count = 0;
    // The search restarts one past each match, so overlapping matches are counted: "aa" is found
    // twice in "aaa".
    for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// Why the text does not take exactly the declared arguments; empty when it does. Each argument gets a
// value that can be found in the filled text, so one that is left out or used twice shows.
std::string placeholderProblem(const std::string& text, const std::vector<CatalogueArg>& args) {
    std::vector<FormatArg> values;
    std::vector<std::string> markers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].type == ArgType::number) {
            // Each number argument gets its own value (7301 for index 0, 7302 for index 1), so the
            // formatted markers differ and each can be counted on its own.
            std::int64_t number = 7301 + static_cast<std::int64_t>(i);
            values.emplace_back(number);
            markers.push_back(formatInteger(number));
        } else {
            markers.push_back("<" + args[i].name + ">");
            values.emplace_back(markers.back());
        }
    }
    std::optional<std::string> filled = formatText(text, values);
    // A nullopt result compares unequal to the text, so a text that fails to format with no values
    // is also reported as holding a placeholder.
    if (args.empty()) {
        return filled == text ? std::string() : "the text holds a placeholder but \"args\" declares none";
    }
    if (!filled) return "the text's placeholders do not fit the declared arguments";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A count of 0 means the argument was left out, and a count of 2 or more means it was used
        // twice.
        if (occurrences(*filled, markers[i]) != 1)
            return "argument " + args[i].name + " is not used exactly once by the text";
    }
    return {};
}

}  // namespace

// Walks the key once: a dot marks the start of the next word, and a lower-case letter there is
// raised, so "menu.item2" gives "menuItem2", "a.2x" gives "a2x", and "a..b" or "a.b." gives "".
// Distinct keys can give one name ("a.b" and "aB" both give "aB"); the names set in
// readCatalogueTable reports such a clash.
std::string accessorNameOfKey(std::string_view key) {
    if (key.empty() || !isLowerLetter(key.front())) return {};
    std::string name;
    bool startOfWord = false;
    for (char c : key) {
        if (c == '.') {
            if (startOfWord) return {};  // an empty word
            startOfWord = true;
            continue;
        }
        if (!isLetterOrDigit(c)) return {};
        name.push_back(startOfWord && isLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c);
        startOfWord = false;
    }
    return startOfWord ? std::string() : name;
}

CatalogueTable readCatalogueTable(std::string_view json) {
    CatalogueTable table;
    std::optional<Json> document = parseWithoutDuplicates(json, table.problems);
    // A table that fails to parse yields no entries and its one problem.
    if (!document) return table;

    // A member outside these four is reported, but the entry is still read.
    static const std::set<std::string> kMembers = {"comment", "text", "name", "args"};
    std::set<std::string> names;
    // ordered_json keeps the file's order, so the entries, and the generated accessors, follow the
    // table.
    for (const auto& [key, value] : document->items()) {
        if (!value.is_object()) {
            table.problems.push_back(key + ": the entry is not an object");
            continue;
        }
        for (const auto& member : value.items()) {
            if (!kMembers.contains(member.key()))
                table.problems.push_back(key + ": unknown member \"" + member.key() + "\"");
        }
        CatalogueEntry entry;
        entry.key = key;
        entry.comment = requiredText(value, "comment", key, table.problems);
        std::string text = requiredText(value, "text", key, table.problems);

        // The name taken from the key is the default; a valid "name" replaces it even when the key
        // gives one.
        entry.name = accessorNameOfKey(key);
        if (auto name = value.find("name"); name != value.end()) {
            if (!name->is_string() || !isLowerCamelName(name->get<std::string>())) {
                table.problems.push_back(key + ": \"name\" must be a lowerCamelCase C++ name");
            } else {
                entry.name = name->get<std::string>();
            }
        } else if (entry.name.empty()) {
            table.problems.push_back(key + ": the key gives no accessor name, so the entry needs a \"name\"");
        }
        // The names set spans all entries, so derived and explicit names clash alike; an empty
        // name is left out because its problem has already been reported.
        if (!entry.name.empty() && !names.insert(entry.name).second)
            table.problems.push_back(key + ": another entry already has the accessor name " + entry.name);

        if (auto args = value.find("args"); args != value.end()) {
            // readArgs only appends problems, so a larger count after the call means this entry's
            // arguments were bad; the entry is then dropped so the placeholder check never runs on
            // a partial list.
            std::size_t before = table.problems.size();
            entry.args = readArgs(*args, key, table.problems);
            if (table.problems.size() > before) continue;
        }
        // An empty text was already reported by requiredText, so it is not checked for
        // placeholders.
        if (!text.empty()) {
            if (std::string problem = placeholderProblem(text, entry.args); !problem.empty())
                table.problems.push_back(key + ": " + problem);
        }
        // An entry is kept even with other problems; problems.empty() alone tells whether the
        // entries can be used.
        table.entries.push_back(std::move(entry));
    }
    return table;
}

}  // namespace corvane::texts::generator
