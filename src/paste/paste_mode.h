// How a clip or snippet is pasted: as it is, as plain text, through the editor first, or without
// leaving it on the clipboard. The raw values are written into menu-item identifiers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

enum class PasteMode { normal, plainText, withEdit, keepClipboard };

inline constexpr std::array<PasteMode, 4> kAllPasteModes{PasteMode::normal, PasteMode::plainText,
                                                         PasteMode::withEdit, PasteMode::keepClipboard};

constexpr std::string_view rawValue(PasteMode mode) {
    switch (mode) {
        case PasteMode::normal:
            return "normal";
        case PasteMode::plainText:
            return "plainText";
        case PasteMode::withEdit:
            return "withEdit";
        case PasteMode::keepClipboard:
            return "keepClipboard";
    }
    return "normal";
}

constexpr std::optional<PasteMode> pasteModeFromRaw(std::string_view raw) {
    for (PasteMode mode : kAllPasteModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

}  // namespace corvane
