// Reads what the keys of one XKB layout type: keymaps compiled from rules names, key strokes of the
// physical-key table translated in one group with Shift or without.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xkb_keymap;

namespace corvane {

using XkbKeymapPtr = std::shared_ptr<xkb_keymap>;

// Takes over one reference of `keymap` (none for a null keymap).
XkbKeymapPtr adoptXkbKeymap(xkb_keymap* keymap);

// A keymap compiled with the evdev rules from layout and variant lists ("us,ru", ","); nothing when
// the names do not compile (an unknown layout, missing keyboard data).
XkbKeymapPtr compileXkbKeymap(const std::string& layouts, const std::string& variants = "");

// The number of groups of the keymap and the name of one ("English (US)"), "" when it has none.
std::uint32_t xkbGroupCount(const XkbKeymapPtr& keymap);
std::string xkbGroupName(const XkbKeymapPtr& keymap, std::uint32_t group);

// What a physical key types in one group of the keymap: the UTF-32 text of the key, empty for dead
// keys, keys without text and codes whose key the keymap lacks.
class XkbLayoutKeys {
  public:
    XkbLayoutKeys(XkbKeymapPtr keymap, std::uint32_t group);

    std::u32string keyText(std::uint16_t keyCode, bool shift) const;

  private:
    XkbKeymapPtr keymap_;
    std::uint32_t group_;
    std::uint32_t shiftMask_ = 0;
    // XKB keycodes of the codes 0–127 (0 where the keymap has no such key).
    std::vector<std::uint32_t> keycodes_;
};

// Splits a comma-separated rules list ("us,ru" → "us", "ru"; "" → one empty item).
std::vector<std::string> splitXkbList(const std::string& list);
// "layout" or "layout(variant)".
std::string xkbSourceID(const std::string& layout, const std::string& variant);

}  // namespace corvane
