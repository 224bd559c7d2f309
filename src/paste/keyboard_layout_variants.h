// The conversions of a text typed in the wrong keyboard layout: each character is traced back to the
// key stroke that typed it in the layout it was most likely typed in, and that stroke is read in every
// other layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paste/keyboard_layout_map.h"

namespace corvane {

struct KeyboardLayoutPasteVariant {
    std::string targetLayoutID;
    std::string layoutName;
    std::string value;
    bool operator==(const KeyboardLayoutPasteVariant&) const = default;
};

// One variant per other layout, in the layouts' order, for each converted text that differs from the
// text and from the earlier variants. Characters the source layout does not type and strokes that type
// nothing in the target stay as they are (emoji, line breaks, tabs). Empty for a blank text, fewer than
// two layouts or no plausible source layout.
std::vector<KeyboardLayoutPasteVariant> buildKeyboardLayoutVariants(
    std::string_view text, const std::vector<KeyboardLayoutMap>& maps,
    const std::optional<std::string>& current);

}  // namespace corvane
