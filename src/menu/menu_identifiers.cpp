/*
 * Writes and reads back the pipe-joined strings that status-menu rows carry as their represented
 * objects. Writers join UUID strings and raw values with "|" through join; readers split with
 * pieces, check the piece count, parse each piece and give nothing on any mismatch. Only the
 * smart-folder clip form has a prefix, and its readers strip "smartRecent:" before splitting.
 * Forms with the same piece count look alike (a pin KIND|CLIP and a paste mode CLIP|MODE), so the
 * caller chooses the reader from the row's action.
 */
#include "menu/menu_identifiers.h"

#include <vector>

namespace corvane {

namespace {

// Splits at every "|" and keeps only non-empty pieces: "A||B|" gives "A" and "B", and "" gives
// none. The loop runs while start is at most the size, so the last piece after the final bar is
// still seen. The views point into `text`, which must outlive them.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto bar = text.find('|', start);
        auto end = bar == std::string_view::npos ? text.size() : bar;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

// The bar goes before every part but the first; because the check is on the text built so far, an
// empty leading part adds no bar.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto part : parts) {
        if (!out.empty()) out += '|';
        out += part;
    }
    return out;
}

bool hasPrefix(std::string_view text) {
    return text.starts_with(kSmartRecentPrefix);
}

}  // namespace

std::string clipIdentifier(const Uuid& clip) {
    return clip.uuidString();
}

std::string smartRecentIdentifier(SmartFolderKind kind, const Uuid& clip) {
    // The prefix sits outside the join, giving "smartRecent:KIND|CLIP", so its readers strip the
    // prefix before splitting.
    return std::string(kSmartRecentPrefix) + join({rawValue(kind), clip.uuidString()});
}

std::string pinIdentifier(std::optional<SmartFolderKind> kind, const Uuid& clip) {
    if (!kind) return clipIdentifier(clip);
    return join({rawValue(*kind), clip.uuidString()});
}

std::string clipPasteModeIdentifier(const Uuid& clip, PasteMode mode) {
    return join({clip.uuidString(), rawValue(mode)});
}

std::string rootSnippetIdentifier(const Uuid& snippet) {
    return snippet.uuidString();
}

std::string rootSnippetPasteModeIdentifier(const Uuid& snippet, PasteMode mode) {
    return join({snippet.uuidString(), rawValue(mode)});
}

std::string groupSnippetIdentifier(const Uuid& group, const Uuid& snippet) {
    return join({group.uuidString(), snippet.uuidString()});
}

std::string groupSnippetPasteModeIdentifier(const Uuid& group, const Uuid& snippet, PasteMode mode) {
    return join({group.uuidString(), snippet.uuidString(), rawValue(mode)});
}

std::string valueIdentifier(std::string value) {
    return value;
}

// A negative or too large index gives an empty string: index 1 of "A|B" is "B", index 2 is "".
std::string pipeSeparatedComponent(int index, std::string_view text) {
    auto parts = pieces(text);
    if (index < 0 || static_cast<std::size_t>(index) >= parts.size()) return {};
    return std::string(parts[static_cast<std::size_t>(index)]);
}

// Unprefixed identifiers give piece 0, so a plain clip "CLIP" and a paste mode "CLIP|MODE" both
// yield the clip; prefixed ones give the CLIP after KIND.
std::optional<Uuid> smartRecentClipId(std::string_view identifier) {
    if (hasPrefix(identifier))
        return Uuid::parse(pipeSeparatedComponent(1, identifier.substr(kSmartRecentPrefix.size())));
    return Uuid::parse(pipeSeparatedComponent(0, identifier));
}

std::optional<SmartFolderKind> smartRecentKind(std::string_view identifier) {
    // Only prefixed forms carry a kind; any other identifier gives nothing, whatever its first
    // piece is.
    if (!hasPrefix(identifier)) return std::nullopt;
    return smartFolderKindFromRaw(pipeSeparatedComponent(0, identifier.substr(kSmartRecentPrefix.size())));
}

std::optional<PinIdentifier> parsePinIdentifier(std::string_view identifier) {
    auto parts = pieces(identifier);
    // One piece is a pin outside any smart folder; two must be a valid KIND then a valid CLIP; any
    // other count gives nothing.
    if (parts.size() == 1) {
        if (auto id = Uuid::parse(parts[0])) return PinIdentifier{std::nullopt, *id};
        return std::nullopt;
    }
    if (parts.size() == 2) {
        auto kind = smartFolderKindFromRaw(parts[0]);
        auto id = Uuid::parse(parts[1]);
        if (kind && id) return PinIdentifier{kind, *id};
    }
    return std::nullopt;
}

std::optional<PasteModeIdentifier> parsePasteModeIdentifier(std::string_view identifier) {
    auto parts = pieces(identifier);
    if (parts.size() != 2) return std::nullopt;
    auto id = Uuid::parse(parts[0]);
    auto mode = pasteModeFromRawValue(parts[1]);
    if (!id || !mode) return std::nullopt;
    return PasteModeIdentifier{*id, *mode};
}

std::optional<GroupSnippetIdentifier> parseGroupSnippetIdentifier(std::string_view identifier) {
    auto parts = pieces(identifier);
    // Two pieces are a group snippet row without a mode; a third must be a known mode, and an
    // unknown one rejects the whole identifier.
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    auto group = Uuid::parse(parts[0]);
    auto snippet = Uuid::parse(parts[1]);
    if (!group || !snippet) return std::nullopt;
    std::optional<PasteMode> mode;
    if (parts.size() == 3) {
        mode = pasteModeFromRawValue(parts[2]);
        if (!mode) return std::nullopt;
    }
    return GroupSnippetIdentifier{*group, *snippet, mode};
}

std::optional<Uuid> parseRootSnippetIdentifier(std::string_view identifier) {
    return Uuid::parse(identifier);
}

bool pasteModeOfMenuItem(const std::any& representedObject) {
    // Only string payloads qualify, so a row whose represented object is of another type gives
    // false.
    const auto* text = std::any_cast<std::string>(&representedObject);
    if (!text) return false;
    auto parts = pieces(*text);
    return !parts.empty() && pasteModeFromRawValue(parts.back()).has_value();
}

}  // namespace corvane
