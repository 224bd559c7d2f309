/*
 * Maps each paste mode to the raw text that menu items carry, and back; the reverse lookup tries
 * every mode in kAllPasteModes, so both directions always agree.
 */
#include "paste/paste_mode.h"

#include <array>

namespace corvane {

std::string_view rawValue(PasteMode mode) {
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
    // Reached only for a value outside the four named modes, which reads as normal.
    return "normal";
}

std::optional<PasteMode> pasteModeFromRawValue(std::string_view raw) {
    for (PasteMode mode : kAllPasteModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

}  // namespace corvane
