// The rows of a clip's submenu that paste the clip converted into another keyboard layout.
#pragma once

#include <memory>
#include <vector>

#include "paste/keyboard_layout_variants.h"
#include "platform/menu.h"

namespace corvane {

inline constexpr int kKeyboardVariantNameLimit = 20;
inline constexpr int kKeyboardVariantNameTail = 12;
inline constexpr int kKeyboardVariantValueLimit = 32;
inline constexpr int kKeyboardVariantValueTail = 12;

// Appends one row per variant ("Paste as Russian: привет") that sends pasteContextValue with the full
// converted text and the layout to switch to; the title shows name and text masked while masking is on,
// on one line and shortened. True when there was a variant.
bool appendKeyboardVariantMenuItems(const std::vector<KeyboardLayoutPasteVariant>& variants, Menu& menu,
                                    bool maskingEnabled, const std::shared_ptr<MenuActionTarget>& target);

}  // namespace corvane
