// The five configurable global hot keys as the settings see them: id, user-defaults key and default
// chord, and the quick-paste chords no configurable hot key may take.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/modifiers.h"
#include "preferences/preferences.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

struct HotKeySetting {
    std::uint32_t id;
    const char* defaultsKey;
    const char* defaultKey;
    std::uint64_t defaultModifiers;
    SnippetShortcut defaultShortcut() const { return {defaultKey, defaultModifiers}; }
};

// Command is Super on Linux: open menu Super+Shift+V, translate Super+Shift+T, plain paste Ctrl+Shift+V,
// layout conversion Ctrl+Shift+X, append Super+Shift+A.
inline constexpr std::array<HotKeySetting, 5> kHotKeySettings{{
    {1, prefs::openMenuHotKey.key(), "v", ModifierFlag::Command | ModifierFlag::Shift},
    {3, prefs::openTranslateHotKey.key(), "t", ModifierFlag::Command | ModifierFlag::Shift},
    {4, prefs::pastePlainTextHotKey.key(), "v", ModifierFlag::Control | ModifierFlag::Shift},
    {6, prefs::cycleKeyboardLayoutHotKey.key(), "x", ModifierFlag::Control | ModifierFlag::Shift},
    {7, prefs::appendSelectionHotKey.key(), "a", ModifierFlag::Command | ModifierFlag::Shift},
}};

// Quick paste takes Ctrl+Super+digit, and the same with Alt (paste keeping the clipboard).
inline constexpr std::string_view kQuickPasteDigits = "1234567890";
inline constexpr std::uint64_t kQuickPasteModifiers = ModifierFlag::Control | ModifierFlag::Command;

}  // namespace corvane
