/*
 * Maps each ClipboardAutoTag to the fixed string stored for it, and maps a string back to its tag.
 * Reading back tries every tag of kAllClipboardAutoTags through rawValue, so a tag left out of
 * that array could be written but never read again.
 */
#include "smartfolders/clipboard_auto_tag.h"

namespace corvane {

// Each raw value spells the enumerator's own name, but only this string is stored. Renaming an
// enumerator is harmless; changing a string here breaks reading of existing history.
std::string_view rawValue(ClipboardAutoTag tag) {
    switch (tag) {
        case ClipboardAutoTag::screenshot:
            return "screenshot";
        case ClipboardAutoTag::image:
            return "image";
        case ClipboardAutoTag::ticket:
            return "ticket";
        case ClipboardAutoTag::pullRequest:
            return "pullRequest";
        case ClipboardAutoTag::url:
            return "url";
        case ClipboardAutoTag::jiraIssue:
            return "jiraIssue";
        case ClipboardAutoTag::email:
            return "email";
        case ClipboardAutoTag::phone:
            return "phone";
        case ClipboardAutoTag::date:
            return "date";
        case ClipboardAutoTag::address:
            return "address";
        case ClipboardAutoTag::card:
            return "card";
        case ClipboardAutoTag::color:
            return "color";
        case ClipboardAutoTag::name:
            return "name";
        case ClipboardAutoTag::iban:
            return "iban";
        case ClipboardAutoTag::ip:
            return "ip";
        case ClipboardAutoTag::uuid:
            return "uuid";
        case ClipboardAutoTag::json:
            return "json";
        case ClipboardAutoTag::code:
            return "code";
        case ClipboardAutoTag::multiline:
            return "multiline";
        case ClipboardAutoTag::terminalCommand:
            return "terminalCommand";
    }
    // Reached only for a value that is none of the listed enumerators, such as one made by a cast.
    return {};
}

// A linear search over the 20 tags; a differently cased string such as "URL" finds nothing.
std::optional<ClipboardAutoTag> clipboardAutoTagFromRaw(std::string_view raw) {
    for (auto tag : kAllClipboardAutoTags)
        if (rawValue(tag) == raw) return tag;
    return std::nullopt;
}

}  // namespace corvane
