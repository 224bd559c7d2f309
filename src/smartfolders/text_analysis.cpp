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
