#include "smartfolders/text_analysis.h"

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"
#include "smartfolders/range_overlaps.h"

namespace corvane {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decodes only a text in which every "%" starts a valid escape; otherwise the text stays as it is.
std::string percentDecodedIfValid(std::string_view text) {
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return std::string(text);
    }
    return percentDecode(text);
}

std::vector<std::string> splitAtDots(std::string_view name) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t dot = name.find('.');
        const std::string_view piece = name.substr(0, dot);
        if (!piece.empty()) pieces.emplace_back(piece);
        if (dot == std::string_view::npos) return pieces;
        name.remove_prefix(dot + 1);
    }
}

constexpr std::string_view kDottedNamePattern = "\\b([A-Za-z0-9_-]+(?:\\.[A-Za-z0-9_-]+)+)\\b";

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The byte offset from which a search for dotted names finds the same names as a search of the whole
// text; the text's size when it holds no name. A name holds a dot between two name characters, so no
// name begins before the run of name characters and dots around the first such dot. When the character
// before that run is ASCII (so not a word character), the word boundary at the run's start is the same
// with or without what precedes it; otherwise the search starts at the beginning.
std::size_t dottedNameSearchStart(std::string_view text) {
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
        if (dot == 0 || dot + 1 >= text.size() || !isNameCharacter(text[dot - 1]) ||
            !isNameCharacter(text[dot + 1]))
            continue;
        std::size_t start = dot;
        while (start > 0 && (isNameCharacter(text[start - 1]) || text[start - 1] == '.')) --start;
        if (start == 0) return 0;
        return static_cast<unsigned char>(text[start - 1]) < 0x80 ? start : 0;
    }
    return text.size();
}

}  // namespace

std::optional<std::string> urlLastSegment(const Url& url) {
    const std::vector<std::string> components = url.pathComponents();
    const auto last = std::find_if(components.rbegin(), components.rend(),
                                   [](const std::string& c) { return !c.empty() && c != "/"; });
    if (last == components.rend()) return std::nullopt;
    // The components come decoded already; a segment that was encoded twice ("%2520") is decoded
    // once more, as the link's own reading would show it.
    return percentDecodedIfValid(*last);
}

std::vector<QueryParameter> urlQueryParameters(const Url& url) {
    std::vector<QueryParameter> parameters;
    for (QueryItem& item : url.queryItems()) {
        if (item.value && !item.value->empty())
            parameters.push_back({std::move(item.name), std::move(*item.value)});
    }
    return parameters;
}

std::optional<std::vector<std::string>> dotParts(std::string_view text,
                                                 const std::vector<TextRange>& linkRanges) {
    // Long prose with no name for pages costs the pattern a step at every character: begin where a name
    // can begin, with the link ranges moved along.
    const std::size_t start = dottedNameSearchStart(text);
    if (start == text.size()) return std::nullopt;
    if (start > 0) {
        const std::size_t skipped = utf16Length(text.substr(0, start));
        std::vector<TextRange> shifted;
        for (const TextRange& range : linkRanges) {
            if (range.end() <= skipped) continue;
            const std::size_t location = range.location > skipped ? range.location - skipped : 0;
            shifted.push_back(TextRange{location, range.end() - skipped - location});
        }
        return dotPartsFromStart(text.substr(start), shifted);
    }
    return dotPartsFromStart(text, linkRanges);
}

std::optional<std::vector<std::string>> dotPartsFromStart(std::string_view text,
                                                          const std::vector<TextRange>& linkRanges) {
    const RangeOverlaps links(linkRanges);
    // The first name usually lies outside every link; all names are searched only when it does not.
    const auto first = regexFirstMatch(kDottedNamePattern, text);
    if (!first) return std::nullopt;
    const auto firstRange = first->groupRange(1);
    if (firstRange && !links.intersectsAny(*firstRange)) {
        std::vector<std::string> parts = splitAtDots(first->capture(text, 1));
        if (parts.size() >= 2) return parts;
    }
    // The text is converted once and each name read in place, not found again from the start.
    const auto regex = Regex::compile(kDottedNamePattern);
    if (!regex) return std::nullopt;
    const std::u16string units = toUtf16(text);
    std::optional<std::vector<std::string>> found;
    regex->enumerateMatches(units, [&](const RegexMatch& match) {
        const auto range = match.groupRange(1);
        if (!range || links.intersectsAny(*range)) return true;
        std::vector<std::string> parts =
            splitAtDots(fromUtf16(std::u16string_view(units).substr(range->location, range->length)));
        if (parts.size() >= 2) found = std::move(parts);
        return !found;
    });
    return found;
}

std::string groupedByFour(std::string_view text) {
    const std::vector<std::string> characters = graphemeClusters(text);
    if (characters.size() < 5) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && i % 4 == 0) out.push_back('-');
        out.append(characters[i]);
    }
    return out;
}

}  // namespace corvane
