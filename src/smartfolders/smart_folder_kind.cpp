/*
 * Maps each smart-folder kind to a raw string, to its enabled preference, to a symbol image name
 * and to localized texts. The raw string is the join point: smartFolderKindFromRaw finds a kind by
 * comparing it against each kind's raw value, and the title and description are looked up by it,
 * so renaming one changes all three. The preference is picked by the enum's numeric value, which
 * ties the order of the preference array to the order of the enumerators.
 */
#include "smartfolders/smart_folder_kind.h"

#include "texts/case_texts.h"

namespace corvane {

// The switch names every enumerator; the return after it is reached only for a value outside them
// and gives an empty view.
std::string_view rawValue(SmartFolderKind kind) {
    switch (kind) {
        case SmartFolderKind::screenshots:
            return "screenshots";
        case SmartFolderKind::images:
            return "images";
        case SmartFolderKind::tickets:
            return "tickets";
        case SmartFolderKind::pullRequests:
            return "pullRequests";
        case SmartFolderKind::code:
            return "code";
        case SmartFolderKind::terminalCommands:
            return "terminalCommands";
        case SmartFolderKind::cards:
            return "cards";
        case SmartFolderKind::colors:
            return "colors";
        case SmartFolderKind::names:
            return "names";
        case SmartFolderKind::emails:
            return "emails";
        case SmartFolderKind::links:
            return "links";
        case SmartFolderKind::phones:
            return "phones";
        case SmartFolderKind::dates:
            return "dates";
        case SmartFolderKind::addresses:
            return "addresses";
        case SmartFolderKind::uuids:
            return "uuids";
        case SmartFolderKind::ibans:
            return "ibans";
        case SmartFolderKind::ipAddresses:
            return "ipAddresses";
    }
    return {};
}

// A linear search over kAllSmartFolderKinds: a kind left out of that list is never found, and an
// unknown or empty string gives nullopt.
std::optional<SmartFolderKind> smartFolderKindFromRaw(std::string_view raw) {
    for (auto kind : kAllSmartFolderKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

const Preference<bool>& smartFolderEnabledPreference(SmartFolderKind kind) {
    // The enum's underlying value indexes prefs::smartFolderEnabled without a bounds check, so the
    // array must hold an entry for each enumerator in enumerator order.
    return prefs::smartFolderEnabled[static_cast<std::size_t>(kind)];
}

std::string enabledDefaultsKey(SmartFolderKind kind) {
    // The storage key is taken from the preference itself, so it cannot differ from the one the
    // preference reads.
    return smartFolderEnabledPreference(kind).key();
}

// An empty view is returned only for a value outside the enumerators.
std::string_view systemImage(SmartFolderKind kind) {
    switch (kind) {
        case SmartFolderKind::screenshots:
            return "camera.viewfinder";
        case SmartFolderKind::images:
            return "photo.on.rectangle.angled";
        case SmartFolderKind::tickets:
            return "ticket";
        case SmartFolderKind::pullRequests:
            return "arrow.triangle.branch";
        case SmartFolderKind::code:
            return "curlybraces";
        case SmartFolderKind::terminalCommands:
            return "terminal";
        case SmartFolderKind::cards:
            return "creditcard";
        case SmartFolderKind::colors:
            return "paintpalette";
        case SmartFolderKind::names:
            return "person.text.rectangle";
        case SmartFolderKind::emails:
            return "envelope";
        case SmartFolderKind::links:
            return "link";
        case SmartFolderKind::phones:
            return "phone";
        case SmartFolderKind::dates:
            return "calendar";
        case SmartFolderKind::addresses:
            return "house";
        case SmartFolderKind::uuids:
            return "number";
        case SmartFolderKind::ibans:
            return "building.columns";
        case SmartFolderKind::ipAddresses:
            return "network";
    }
    return {};
}

std::string localizedTitle(SmartFolderKind kind) {
    // A kind without a text gets an empty title rather than an error.
    return texts::smartFolderTitle(rawValue(kind)).value_or(std::string());
}

std::string localizedDescription(SmartFolderKind kind) {
    // Same lookup as the title, from the description table; a missing entry gives an empty string.
    return texts::smartFolderDescription(rawValue(kind)).value_or(std::string());
}

}  // namespace corvane
