/*
 * Turns keyboard-layout paste variants into submenu rows, one per variant. Each row sends
 * pasteContextValue with a payload built from the converted text and the id of the layout to
 * switch to, and its title is the layout name and text passed through displayForm with their own
 * length limits.
 */
#include "actions/keyboard_variant_rows.h"

#include "base/text.h"
#include "menu/menu_images.h"
#include "paste/context_paste_payload.h"
#include "smartfolders/sensitive_masking.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

std::string displayForm(const std::string& text, bool maskingEnabled, int limit, int tail) {
    // Masking is applied before collapsing and shortening, so the masker sees the whole text, and
    // bidiSafe is applied to the shortened result.
    return bidiSafe(
        truncateMiddle(collapseWhitespace(maskingEnabled ? maskSensitiveData(text) : text), limit, tail));
}

}  // namespace

bool appendKeyboardVariantMenuItems(const std::vector<KeyboardLayoutPasteVariant>& variants, Menu& menu,
                                    bool maskingEnabled, const std::shared_ptr<MenuActionTarget>& target) {
    for (const auto& variant : variants) {
        auto item = MenuItem::make(texts::actionPasteKeyboardLayoutFormat(
                                       displayForm(variant.layoutName, maskingEnabled,
                                                   kKeyboardVariantNameLimit, kKeyboardVariantNameTail),
                                       displayForm(variant.value, maskingEnabled, kKeyboardVariantValueLimit,
                                                   kKeyboardVariantValueTail)),
                                   MenuAction::pasteContextValue);
        // An empty key equivalent and a zero mask give the row no shortcut.
        item->setKeyEquivalent("");
        item->setKeyEquivalentModifierMask(0);
        item->setImage(menuSymbol("keyboard"));
        item->setRepresentedObject(contextPasteObject(variant.value, variant.targetLayoutID));
        if (target) item->setTarget(target);
        menu.addItem(item);
    }
    // The result follows the input list; every variant produces exactly one row.
    return !variants.empty();
}

}  // namespace corvane
