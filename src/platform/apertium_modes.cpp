/*
 * Turns an Apertium mode listing into modes with a source code, a target code and an optional
 * upper-case variant, then picks a route of one direct mode or two modes through a plain pivot.
 * parseMode feeds parseApertiumModes, and directMode serves both the direct hop and the pivot's
 * second hop in apertiumRoute. A mode file is split into argument vectors the way a shell reads
 * words, and anything beyond words, quotes, escapes, pipes and $1/$2 is refused. The functions
 * keep no state; text is escaped for the stream format, and analyser output is counted with
 * shapeOf classifying each surface form.
 */
#include "platform/apertium_modes.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/language_tags.h"

namespace corvane {
namespace {

// Lower-case is judged by std::islower under the current C locale, so "eng" and "fr" pass while
// "ENG" or a four-letter name do not.
bool isLanguageSubtag(const std::string& code) {
    return (code.size() == 2 || code.size() == 3) &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::islower(c); });
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    // The length runs from the first to the last non-blank character inclusive: "  eng-spa\r"
    // gives first 2, last 8, length 7, so "eng-spa".
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::optional<ApertiumMode> parseMode(const std::string& name) {
    const auto dash = name.find('-');
    // A second dash refuses names such as "eco-fr-es"; a blank line has no dash at all.
    if (dash == std::string::npos || name.find('-', dash + 1) != std::string::npos) return std::nullopt;
    const std::string source = name.substr(0, dash);
    std::string target = name.substr(dash + 1);
    std::string variant;
    // The variant is whatever follows the first underscore of the target: "spa-eng_US" gives
    // target "eng" and variant "US", while "spa-eng_" is refused.
    if (const auto underscore = target.find('_'); underscore != std::string::npos) {
        variant = target.substr(underscore + 1);
        target.resize(underscore);
        if (variant.empty()) return std::nullopt;
    }
    if (!isLanguageSubtag(source) || !isLanguageSubtag(target)) return std::nullopt;
    // The mode stores the codes languageCodeOf gives, not the names as listed; a name it cannot
    // map drops the mode.
    auto sourceCode = languageCodeOf(source);
    auto targetCode = languageCodeOf(target);
    if (!sourceCode || !targetCode) return std::nullopt;
    // The variant is upper-cased so that "spa-eng_us" compares with the target's region in
    // servesTarget.
    std::transform(variant.begin(), variant.end(), variant.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return ApertiumMode{name, *sourceCode, *targetCode, variant};
}

bool servesTarget(const ApertiumMode& mode, const std::string& code, const std::string& region) {
    // A plain mode serves every region of its target; with region "GB", "spa-eng_US" is skipped
    // while "spa-eng" serves.
    return mode.target == code && (mode.variant.empty() || mode.variant == region);
}

// The direct mode from one language code to a target, plain first.
std::optional<std::string> directMode(const std::vector<ApertiumMode>& modes, const std::string& source,
                                      const std::string& target, const std::string& region) {
    // The first matching variant mode is kept only as a fallback: a plain mode anywhere in the
    // list wins, and listing order decides only among variants.
    const ApertiumMode* chosen = nullptr;
    for (const auto& mode : modes) {
        if (mode.source != source || !servesTarget(mode, target, region)) continue;
        if (mode.variant.empty()) return mode.name;
        if (!chosen) chosen = &mode;
    }
    if (chosen) return chosen->name;
    return std::nullopt;
}

// The characters Apertium's stream format gives a meaning of its own.
constexpr const char* kStreamReserved = "^$/\\[]{}<>@";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct WordShape {
    bool hasLetter = false;
    bool titleCase = false;  // an upper-case letter, then a lower-case one
    bool endsSentence = false;
};

WordShape shapeOf(const std::string& word) {
    WordShape shape;
    const auto* bytes = reinterpret_cast<const uint8_t*>(word.data());
    // U8_NEXT takes int32_t indices, so the length is clamped to INT32_MAX.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(word.size(), INT32_MAX));
    int letters = 0;
    bool firstUpper = false;
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Malformed UTF-8 decodes to a negative value and is skipped like any non-letter.
        if (c < 0 || !u_isUAlphabetic(c)) continue;
        shape.hasLetter = true;
        if (letters == 0) firstUpper = u_isUUppercase(c);
        // Only the first two letters decide title case: "Ribeira" is, while "RIBEIRA" and "iPhone"
        // are not.
        if (letters == 1) shape.titleCase = firstUpper && u_isULowercase(c);
        ++letters;
    }
    // Only a unit with no letter can end a sentence, so "." or "?!" does and "etc." does not.
    if (!shape.hasLetter) shape.endsSentence = word.find_first_of(".!?") != std::string::npos;
    return shape;
}

}  // namespace

std::vector<ApertiumMode> parseApertiumModes(const std::string& listing) {
    std::vector<ApertiumMode> modes;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto mode = parseMode(trimmed(line))) modes.push_back(*mode);
    }
    return modes;
}

std::vector<std::string> apertiumRoute(const std::vector<ApertiumMode>& modes, const std::string& source,
                                       const std::string& target) {
    const auto sourceCode = languageCodeOf(source);
    const auto targetCode = languageCodeOf(target);
    // Equal language codes give no route.
    if (!sourceCode || !targetCode || *sourceCode == *targetCode) return {};
    const std::string region = regionOf(target);
    if (auto direct = directMode(modes, *sourceCode, *targetCode, region)) return {*direct};
    // One pivot: a plain mode out of the source into a language from which the target is reached.
    for (const auto& first : modes) {
        // The first hop must be plain and must not already reach the target; hops are tried in
        // listing order, and the first with a second leg wins.
        if (first.source != *sourceCode || !first.variant.empty() || first.target == *targetCode) continue;
        if (auto second = directMode(modes, first.target, *targetCode, region)) return {first.name, *second};
    }
    return {};
}

std::optional<std::vector<std::vector<std::string>>> parseApertiumModeStages(
    const std::string& modeFile, const std::string& generatorOption) {
    std::string text = modeFile;
    // Trailing newlines are dropped first so that a file ending in one still counts as a single
    // line; any newline left is refused below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // Parsing starts with one empty stage, and each '|' first requires the current stage to hold a
    // word, so a leading "|" or "a || b" gives none.
    std::vector<std::vector<std::string>> stages(1);
    std::string word;
    bool inWord = false;  // a word is under way, possibly empty ('')
    const auto endWord = [&] {
        if (inWord) stages.back().push_back(word);
        word.clear();
        inWord = false;
    };
    // Characters a shell gives a meaning of its own outside quotes, other than those read below.
    const std::string special = ";&<>()`*?[]{}~#!";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            endWord();
        } else if (c == '|') {
            endWord();
            if (stages.back().empty()) return std::nullopt;
            stages.emplace_back();
        } else if (c == '\'') {
            // Single quotes take everything up to the next quote literally, so 'a b'c gives the
            // word "a bc".
            const auto close = text.find('\'', i + 1);
            if (close == std::string::npos) return std::nullopt;
            word += text.substr(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == '"') {
            // Inside double quotes only a backslash before one of these escapes it; `$` and '`' would expand.
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '$' || text[j] == '`') return std::nullopt;
                // A backslash before any other character stays in the word with it, so "a\n" keeps
                // both characters.
                if (text[j] == '\\' && j + 1 < text.size() &&
                    std::string("\"\\$`").find(text[j + 1]) != std::string::npos)
                    ++j;
                word += text[j];
            }
            if (j >= text.size()) return std::nullopt;
            inWord = true;
            i = j;
        } else if (c == '\\') {
            // A backslash at the end or before a newline is refused; otherwise the next character
            // is taken literally.
            if (i + 1 >= text.size() || text[i + 1] == '\n') return std::nullopt;
            word += text[++i];
            inWord = true;
        } else if (c == '$') {
            // Only the whole words $1 and $2 are the mode's parameters.
            const bool whole =
                i + 2 >= text.size() || text[i + 2] == ' ' || text[i + 2] == '\t' || text[i + 2] == '|';
            // The parameter must begin a word and be exactly two characters: "$1" becomes
            // generatorOption as a word of its own and "$2" vanishes, while "$10", "a$1" and "$x"
            // refuse the file.
            if (inWord || i + 1 >= text.size() || !whole) return std::nullopt;
            if (text[i + 1] == '1') {
                stages.back().push_back(generatorOption);
            } else if (text[i + 1] != '2') {
                return std::nullopt;
            }
            ++i;
        } else if (c == '\n' || c == '\r' || special.find(c) != std::string::npos ||
                   static_cast<unsigned char>(c) < 0x20) {
            return std::nullopt;
        } else {
            word += c;
            inWord = true;
        }
    }
    endWord();
    // The final word is flushed, and a trailing "|" or an empty file leaves an empty last stage,
    // which is refused.
    if (stages.back().empty()) return std::nullopt;
    return stages;
}

std::optional<std::vector<std::string>> apertiumAnalyserStage(
    const std::vector<std::vector<std::string>>& stages) {
    if (stages.empty() || stages.front().size() < 2) return std::nullopt;
    const auto& stage = stages.front();
    const auto& program = stage.front();
    // The program may be named bare or by any path ending in "/lt-proc"; the last argument must be
    // the analyser's binary.
    if (program != "lt-proc" && !endsWith(program, "/lt-proc")) return std::nullopt;
    if (!endsWith(stage.back(), ".automorf.bin")) return std::nullopt;
    // Options of analysis alone ("-w": the dictionary's case); any other makes it another kind of stage.
    for (std::size_t i = 1; i + 1 < stage.size(); ++i)
        if (stage[i] != "-w" && stage[i] != "-e") return std::nullopt;
    return stage;
}

std::string apertiumEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        // The '\0' test keeps strchr from matching the string's terminator: "5$" becomes "5\$",
        // while a NUL passes through unescaped.
        if (c != '\0' && std::strchr(kStreamReserved, c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

AnalysedWords countAnalysedWords(const std::string& analysis) {
    AnalysedWords words;
    bool sentenceStart = true;
    for (std::size_t i = 0; i < analysis.size(); ++i) {
        // A backslash skips the next character, so an escaped "^" never starts a unit.
        if (analysis[i] == '\\') {
            ++i;
            continue;
        }
        if (analysis[i] != '^') continue;
        // One lexical unit: its surface form up to the first "/", its analyses up to the closing "$".
        std::string surface;
        std::size_t j = i + 1;
        for (; j < analysis.size() && analysis[j] != '/' && analysis[j] != '$'; ++j) {
            // The surface form is collected without its escaping backslashes.
            if (analysis[j] == '\\' && j + 1 < analysis.size()) ++j;
            surface += analysis[j];
        }
        const bool unknown = j + 1 < analysis.size() && analysis[j] == '/' && analysis[j + 1] == '*';
        for (; j < analysis.size() && analysis[j] != '$'; ++j)
            if (analysis[j] == '\\') ++j;
        i = j;
        const auto shape = shapeOf(surface);
        // A unit with no letter counts as no word, though sentence-ending punctuation makes the
        // next word a sentence start.
        if (!shape.hasLetter) {
            if (shape.endsSentence) sentenceStart = true;
            continue;
        }
        if (!unknown) {
            ++words.known;
        } else if (sentenceStart || !shape.titleCase) {
            ++words.unknown;
        }
        sentenceStart = false;
    }
    return words;
}

}  // namespace corvane
