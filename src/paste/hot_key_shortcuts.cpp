/*
 * Holds the table of the five configurable hot keys and turns stored shortcuts into what
 * registration and display need. A shortcut is kept as JSON in the user defaults: saveShortcut
 * encodes it and reads it back, and loadShortcut decodes it. carbonModifiers converts its modifier
 * flags for registration, and hotKeyDisplayString renders it as text.
 */
#include "paste/hot_key_shortcuts.h"

#include "base/json_fields.h"
#include "base/log.h"
#include "platform/hot_keys.h"
#include "platform/modifiers.h"

namespace corvane {

const std::array<ConfigurableHotKey, 5>& configurableHotKeys() {
    // Built once on the first call and returned by reference, so pointers handed out by
    // configurableHotKey stay valid for the whole run.
    static const std::array<ConfigurableHotKey, 5> keys{{
        {HotKeyId::openMenu, "openMenuHotKey", "v", ModifierFlag::Command | ModifierFlag::Shift},
        {HotKeyId::openTranslate, "openTranslateHotKey", "t", ModifierFlag::Command | ModifierFlag::Shift},
        {HotKeyId::pastePlainText, "pastePlainTextHotKey", "v", ModifierFlag::Control | ModifierFlag::Shift},
        {HotKeyId::cycleKeyboardLayout, "cycleKeyboardLayoutHotKey", "x",
         ModifierFlag::Control | ModifierFlag::Shift},
        {HotKeyId::appendSelection, "appendSelectionHotKey", "a",
         ModifierFlag::Command | ModifierFlag::Shift},
    }};
    return keys;
}

const ConfigurableHotKey* configurableHotKey(std::uint32_t id) {
    for (const auto& key : configurableHotKeys())
        if (key.id == id) return &key;
    // Quick-paste ids and unknown ids land here, so callers must check for null.
    return nullptr;
}

std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    // Each byte shifts the earlier ones up by eight bits: bytes 0x12 then 0x34 give 0x1234. The
    // cast to an unsigned byte keeps bytes above 0x7F from sign-extending into the upper bits.
    for (const char c : text) code = (code << 8) | static_cast<std::uint8_t>(c);
    return code;
}

std::uint32_t carbonModifiers(std::uint64_t modifierFlags) {
    std::uint32_t result = 0;
    // Each flag maps to its own bit, so adding equals or-ing; flags other than these four add
    // nothing.
    if (modifierFlags & ModifierFlag::Command) result += HotKeyModifier::Command;
    if (modifierFlags & ModifierFlag::Shift) result += HotKeyModifier::Shift;
    if (modifierFlags & ModifierFlag::Option) result += HotKeyModifier::Option;
    if (modifierFlags & ModifierFlag::Control) result += HotKeyModifier::Control;
    return result;
}

bool isAcceptableGlobalHotKey(std::uint64_t modifierFlags) {
    // Shift is left out of the mask, so Shift+V alone is refused while Ctrl+Shift+V is accepted.
    return (modifierFlags & (ModifierFlag::Command | ModifierFlag::Control | ModifierFlag::Option)) != 0;
}

std::optional<SnippetShortcut> loadShortcut(const UserDefaults& defaults, const std::string& key) {
    const auto data = defaults.optionalData(key);
    // Absent data, invalid JSON and whatever decodeJsonAs rejects all come back as no shortcut.
    if (!data) return std::nullopt;
    const auto document =
        decodeJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!document) return std::nullopt;
    return decodeJsonAs<SnippetShortcut>(*document);
}

bool saveShortcut(UserDefaults& defaults, const SnippetShortcut& shortcut, const std::string& key) {
    std::string text;
    try {
        text = encodeJson(shortcut.toJson());
    } catch (const JsonEncodeError& error) {
        // Nothing is written when encoding fails, so the shortcut stored earlier stays.
        logLine(logAreas::hotKey, "the shortcut " + hotKeyDisplayString(shortcut) + " for " + key +
                                      " is not stored: " + error.what());
        return false;
    }
    defaults.set(key, bytesFromString(text));
    // The hot keys are registered from what is read back: a store that kept something else would
    // silently leave another chord in place.
    if (loadShortcut(defaults, key) != shortcut) {
        logLine(logAreas::hotKey, "the shortcut " + hotKeyDisplayString(shortcut) + " for " + key +
                                      " is not stored: the settings did not keep it");
        return false;
    }
    return true;
}

std::string hotKeyDisplayString(const SnippetShortcut& shortcut) {
    std::string key = shortcut.key;
    // Only ASCII a–z are raised; the bytes of multi-byte UTF-8 characters are left as they are.
    for (auto& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return modifierDisplayPrefix(shortcut.modifiersRawValue) + key;
}

}  // namespace corvane
