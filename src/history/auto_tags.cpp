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
    const SharedText t = trimmedShared(text);
    if (t.empty()) return {};
    const auto found = registry.detectTags(t, SmartDetectionUtilities::forSharedText(t));
    std::vector<ClipboardAutoTag> tags;
    for (auto tag : kTagListOrder)
        if (found.count(tag)) tags.push_back(tag);
    return tags;
}

}  // namespace corvane
