/*
 * Finds a clip's content tags by trimming its text, cutting a long text to kTaggedTextBytes on a
 * character boundary, asking the registry, and ordering what it finds by kTagListOrder.
 */
#include "history/auto_tags.h"

#include "base/text.h"

namespace corvane {
namespace {

// Tags are listed in declaration order, except that a terminal command comes before multi-line.
constexpr ClipboardAutoTag kTagListOrder[] = {
    ClipboardAutoTag::screenshot,
    ClipboardAutoTag::image,
    ClipboardAutoTag::ticket,
    ClipboardAutoTag::pullRequest,
    ClipboardAutoTag::url,
    ClipboardAutoTag::jiraIssue,
    ClipboardAutoTag::email,
    ClipboardAutoTag::phone,
    ClipboardAutoTag::date,
    ClipboardAutoTag::address,
    ClipboardAutoTag::card,
    ClipboardAutoTag::color,
    ClipboardAutoTag::name,
    ClipboardAutoTag::iban,
    ClipboardAutoTag::ip,
    ClipboardAutoTag::uuid,
    ClipboardAutoTag::json,
    ClipboardAutoTag::code,
    ClipboardAutoTag::terminalCommand,
    ClipboardAutoTag::multiline,
};

}  // namespace

std::vector<ClipboardAutoTag> detectTextTags(const SmartPluginRegistry& registry, const std::string& text) {
    return detectTextTags(registry, SharedText(trimmed(text)));
}

std::vector<ClipboardAutoTag> detectTextTags(const SmartPluginRegistry& registry, const SharedText& text) {
    SharedText t = trimmedShared(text);
    // If byte 262144 is the second byte of a two-byte character, the loop steps back to 262143,
    // its lead byte, so the substring ends before that character.
    if (t.size() > kTaggedTextBytes) {
        // Cut before a byte that starts a character.
        std::size_t cut = kTaggedTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t = trimmedShared(SharedText(t.substr(0, cut)));
    }
    // Checked after the cut and its trim; a blank text gets no tags and the registry is never
    // asked.
    if (t.empty()) return {};
    const auto found = registry.detectTags(t, SmartDetectionUtilities::forSharedText(t));
    std::vector<ClipboardAutoTag> tags;
    // Walking the fixed list, not the found set, gives the same order whatever order the set
    // holds.
    for (auto tag : kTagListOrder)
        if (found.count(tag)) tags.push_back(tag);
    return tags;
}

}  // namespace corvane
