// The configurable global hot keys: their ids, user-defaults keys and defaults, the stored form of a
// shortcut, and the conversions between shortcut modifier flags and hot-key registration modifiers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_defaults.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

namespace HotKeyId {
inline constexpr std::uint32_t openMenu = 1;
inline constexpr std::uint32_t openTranslate = 3;
inline constexpr std::uint32_t pastePlainText = 4;
inline constexpr std::uint32_t cycleKeyboardLayout = 6;
inline constexpr std::uint32_t appendSelection = 7;
// The quick-paste keys: 100 for 1, …, 108 for 9, 109 for 0.
inline constexpr std::uint32_t firstQuickPaste = 100;
inline constexpr std::uint32_t lastQuickPaste = 109;
}  // namespace HotKeyId

struct ConfigurableHotKey {
    std::uint32_t id;
    std::string_view defaultsKey;
    std::string_view defaultKey;  // the default shortcut's character
    std::uint64_t defaultModifiers;
    SnippetShortcut defaultShortcut() const { return {std::string(defaultKey), defaultModifiers}; }
};

// In registration order: open menu Super+Shift+V, translate Super+Shift+T, plain paste Ctrl+Shift+V,
// layout conversion Ctrl+Shift+X, append Super+Shift+A.
const std::array<ConfigurableHotKey, 5>& configurableHotKeys();
const ConfigurableHotKey* configurableHotKey(std::uint32_t id);

// The quick-paste keys' characters in id order: 1 … 9, then 0.
inline constexpr std::string_view kQuickPasteCharacters = "1234567890";

// The 32-bit code of a short text's bytes, the first byte highest (bytes beyond the fourth push the first
// ones out); the hot keys' signature is fourCharCode("VOSS").
std::uint32_t fourCharCode(std::string_view text);
inline constexpr std::string_view kHotKeySignatureText = "VOSS";

// Registration modifiers of shortcut flags: Command 256, Shift 512, Option 2048, Control 4096; other
// bits are ignored.
std::uint32_t carbonModifiers(std::uint64_t modifierFlags);

// Whether a combination may be taken desktop-wide: it needs Super, Ctrl or Alt. Shift alone, or no
// modifier, would take a plain key away from every application.
bool isAcceptableGlobalHotKey(std::uint64_t modifierFlags);

// The shortcut stored under a key as JSON data; none when absent or undecodable.
std::optional<SnippetShortcut> loadShortcut(const UserDefaults& defaults, const std::string& key);
// Stores the shortcut under a key as JSON data. False, with the reason logged, when it cannot be encoded
// or does not read back as stored.
bool saveShortcut(UserDefaults& defaults, const SnippetShortcut& shortcut, const std::string& key);

// "Super+Shift+V": the Linux modifier names and the key in upper case.
std::string hotKeyDisplayString(const SnippetShortcut& shortcut);

}  // namespace corvane
