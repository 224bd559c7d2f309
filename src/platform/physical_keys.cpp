/*
 * Maps stored key codes to shortcut characters and XKB key names through two fixed tables that
 * every lookup scans linearly. kPhysicalKeys holds the keys shortcuts can use, and only those are
 * found by character or by name. kPunctuationKeys is consulted only by typingKeyXkbName, after
 * kPhysicalKeys has had the first say. Every code or name absent from the tables gives nothing.
 */
#include "platform/physical_keys.h"

#include <array>

#include "platform/key_codes.h"

namespace corvane {
namespace {

// One row per shortcut key: its stored code, its US character and its XKB position name.
struct PhysicalKey {
    std::uint16_t code;
    char character;  // 0 for a key without a shortcut character
    std::string_view xkbName;
};

// Each code and each name appears once, so the first match any scan finds is the only one. Space
// carries character 0, so it is reachable by code and by name but never by character.
constexpr std::array<PhysicalKey, 37> kPhysicalKeys{{
    {0, 'a', "AC01"},
    {1, 's', "AC02"},
    {2, 'd', "AC03"},
    {3, 'f', "AC04"},
    {4, 'h', "AC06"},
    {5, 'g', "AC05"},
    {6, 'z', "AB01"},
    {7, 'x', "AB02"},
    {8, 'c', "AB03"},
    {9, 'v', "AB04"},
    {11, 'b', "AB05"},
    {12, 'q', "AD01"},
    {13, 'w', "AD02"},
    {14, 'e', "AD03"},
    {15, 'r', "AD04"},
    {16, 'y', "AD06"},
    {17, 't', "AD05"},
    {18, '1', "AE01"},
    {19, '2', "AE02"},
    {20, '3', "AE03"},
    {21, '4', "AE04"},
    {22, '6', "AE06"},
    {23, '5', "AE05"},
    {25, '9', "AE09"},
    {26, '7', "AE07"},
    {28, '8', "AE08"},
    {29, '0', "AE10"},
    {31, 'o', "AD09"},
    {32, 'u', "AD07"},
    {34, 'i', "AD08"},
    {35, 'p', "AD10"},
    {37, 'l', "AC09"},
    {38, 'j', "AC07"},
    {40, 'k', "AC08"},
    {45, 'n', "AB06"},
    {46, 'm', "AB07"},
    {KeyCode::Space, 0, "SPCE"},
}};

// The punctuation keys of the main block. They take no part in shortcuts; reading what every key of a
// keyboard layout types needs them too.
struct PunctuationKey {
    std::uint16_t code;
    std::string_view xkbName;
};
constexpr std::array<PunctuationKey, 12> kPunctuationKeys{{
    {10, "LSGT"},
    {24, "AE12"},
    {27, "AE11"},
    {30, "AD12"},
    {33, "AD11"},
    {39, "AC11"},
    {41, "AC10"},
    {42, "BKSL"},
    {43, "AB08"},
    {44, "AB10"},
    {47, "AB09"},
    {50, "TLDE"},
}};

// The row of a code in kPhysicalKeys only, so punctuation codes give nullptr here.
const PhysicalKey* byCode(std::uint16_t code) {
    for (const auto& key : kPhysicalKeys)
        if (key.code == code) return &key;
    return nullptr;
}

}  // namespace

std::optional<std::uint16_t> keyCodeForCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    char c = text.front();
    // Only ASCII letters are lower-cased: "A" becomes 'a' and gives code 0. A multi-byte UTF-8
    // character's first byte matches no row.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& key : kPhysicalKeys)
        if (key.character != 0 && key.character == c) return key.code;
    return std::nullopt;
}

std::optional<std::string> characterForKeyCode(std::uint16_t code) {
    const PhysicalKey* key = byCode(code);
    // Space and codes outside the table both give nothing: neither has a character.
    if (key == nullptr || key->character == 0) return std::nullopt;
    return std::string(1, key->character);
}

std::optional<std::string_view> xkbKeyNameForKeyCode(std::uint16_t code) {
    const PhysicalKey* key = byCode(code);
    if (key == nullptr) return std::nullopt;
    return key->xkbName;
}

std::optional<std::uint16_t> keyCodeForXkbKeyName(std::string_view name) {
    // Punctuation names such as "AE11" are not searched, so they give nothing here.
    for (const auto& key : kPhysicalKeys)
        if (key.xkbName == name) return key.code;
    return std::nullopt;
}

std::optional<std::string_view> typingKeyXkbName(std::uint16_t code) {
    // Code 27 is not in kPhysicalKeys, so it falls through to the punctuation table and gives
    // "AE11".
    if (auto name = xkbKeyNameForKeyCode(code)) return name;
    for (const auto& key : kPunctuationKeys)
        if (key.code == code) return key.xkbName;
    return std::nullopt;
}

}  // namespace corvane
