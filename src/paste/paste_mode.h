// The four ways a clip can be pasted, and their raw values as menu items carry them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

enum class PasteMode { normal, plainText, withEdit, keepClipboard };

inline constexpr std::array<PasteMode, 4> kAllPasteModes{PasteMode::normal, PasteMode::plainText,
                                                         PasteMode::withEdit, PasteMode::keepClipboard};

// "normal", "plainText", "withEdit", "keepClipboard".
std::string_view rawValue(PasteMode mode);
// The mode with exactly this raw value (letter case counts); nothing for any other text.
std::optional<PasteMode> pasteModeFromRawValue(std::string_view raw);

}  // namespace corvane
