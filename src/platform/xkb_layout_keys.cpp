/*
 * Compiles XKB keymaps from rules names with libxkbcommon and reads what physical keys type in one
 * layout group. Keymaps live in shared pointers that drop their reference on the last release.
 * XkbLayoutKeys resolves the XKB keycodes of codes 0–127 once, through typingKeyXkbName, and
 * keyText builds a fresh state for each call, so calls never affect one another.
 */
#include "platform/xkb_layout_keys.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/physical_keys.h"

namespace corvane {
namespace {

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

}  // namespace

XkbKeymapPtr adoptXkbKeymap(xkb_keymap* keymap) {
    if (keymap == nullptr) return nullptr;
    return XkbKeymapPtr(keymap, [](xkb_keymap* k) { xkb_keymap_unref(k); });
}

XkbKeymapPtr compileXkbKeymap(const std::string& layouts, const std::string& variants) {
    // The context is released when this function returns; only the compiled keymap is handed back.
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    // Keeps libxkbcommon quiet about names it cannot compile; the caller learns of the failure
    // from the null keymap.
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layouts.c_str();
    names.variant = variants.c_str();
    names.options = "";
    return adoptXkbKeymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

std::uint32_t xkbGroupCount(const XkbKeymapPtr& keymap) {
    return keymap ? xkb_keymap_num_layouts(keymap.get()) : 0;
}

std::string xkbGroupName(const XkbKeymapPtr& keymap, std::uint32_t group) {
    if (!keymap) return {};
    const char* name = xkb_keymap_layout_get_name(keymap.get(), group);
    return name ? name : "";
}

XkbLayoutKeys::XkbLayoutKeys(XkbKeymapPtr keymap, std::uint32_t group)
    : keymap_(std::move(keymap)), group_(group), keycodes_(128, XKB_KEYCODE_INVALID) {
    if (!keymap_) return;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_SHIFT);
    // The mask bit comes from the modifier's index, e.g. index 0 gives mask 1. Without a Shift
    // modifier the mask stays 0, so shifted lookups return the unshifted text.
    if (shift != XKB_MOD_INVALID) shiftMask_ = 1u << shift;
    for (std::uint16_t code = 0; code < 128; ++code) {
        const auto name = typingKeyXkbName(code);
        if (!name) continue;
        keycodes_[code] = xkb_keymap_key_by_name(keymap_.get(), std::string(*name).c_str());
    }
}

std::u32string XkbLayoutKeys::keyText(std::uint16_t keyCode, bool shift) const {
    if (!keymap_ || keyCode >= keycodes_.size() || keycodes_[keyCode] == XKB_KEYCODE_INVALID) return {};
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap_.get()));
    if (!state) return {};
    // Shift goes in as a depressed modifier and the group as the locked layout, so the state
    // reflects exactly one group and one modifier combination.
    xkb_state_update_mask(state.get(), shift ? shiftMask_ : 0, 0, 0, 0, 0, group_);
    const std::uint32_t c = xkb_state_key_get_utf32(state.get(), keycodes_[keyCode]);
    // A zero code point means the key produces no single character, as with dead keys, so it reads
    // as empty text.
    if (c == 0) return {};
    return std::u32string(1, static_cast<char32_t>(c));
}

std::vector<std::string> splitXkbList(const std::string& list) {
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        // For "us,ru" the first comma sits at 2, giving "us"; from 3 no comma follows, giving
        // "ru". A trailing comma adds an empty last item.
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string xkbSourceID(const std::string& layout, const std::string& variant) {
    // For example ("us", "intl") gives "us(intl)", and ("us", "") gives "us".
    return variant.empty() ? layout : layout + "(" + variant + ")";
}

}  // namespace corvane
