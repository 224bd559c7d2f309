/*
 * Maps X keycodes to physical key codes by matching the XKB key names of the server's core
 * keyboard. X11KeyNames::load fills a 256-entry table, first from each keycode's own name and then
 * from aliases whose real name matches a keycode still unfilled. x11Keycode and keyCode look that
 * table up in either direction. physicalKeyCodeOfX11Keycode builds one shared table on its first
 * call, over a connection opened and closed for that load. typingKeyCodeOfX11Keycode builds its
 * own table the same way, matching names against typingKeyXkbName for codes 0 to 127.
 */
#include "platform/desktop/x11_key_names.h"

#include <mutex>
#include <string_view>

#include "platform/desktop/x11_display_loss.h"
#include "platform/physical_keys.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>

namespace corvane {
namespace {

// The view ends at the first NUL or at the array's end, so a name that fills every byte is not
// read past.
std::string_view nameOf(const char (&name)[XkbKeyNameLength]) {
    std::size_t length = 0;
    while (length < XkbKeyNameLength && name[length] != '\0') ++length;
    return {name, length};
}

}  // namespace

void X11KeyNames::load(_XDisplay* display) {
    // Reset before any early return: a failed load leaves every entry kNone and isLoaded() false.
    codeOfKeycode_.fill(kNone);
    loaded_ = false;
    if (display == nullptr) return;
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) return;
    if (XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, keyboard) == Success && keyboard->names &&
        keyboard->names->keys) {
        // Keycodes from 256 up are skipped because the table has only 256 entries.
        for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code && keycode < 256;
             ++keycode) {
            if (auto code = keyCodeForXkbKeyName(nameOf(keyboard->names->keys[keycode].name)))
                codeOfKeycode_[static_cast<std::size_t>(keycode)] = *code;
        }
        // A name may be an alias of the key's real name (a server whose keycodes are not evdev's).
        for (int i = 0; i < keyboard->names->num_key_aliases; ++i) {
            const XkbKeyAliasRec& alias = keyboard->names->key_aliases[i];
            const auto code = keyCodeForXkbKeyName(nameOf(alias.alias));
            if (!code) continue;
            for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code && keycode < 256;
                 ++keycode) {
                // Only entries the first pass left at kNone are filled, so a key's own name wins
                // over an alias that points at it.
                if (nameOf(keyboard->names->keys[keycode].name) == nameOf(alias.real) &&
                    codeOfKeycode_[static_cast<std::size_t>(keycode)] == kNone)
                    codeOfKeycode_[static_cast<std::size_t>(keycode)] = *code;
            }
        }
        // Set only when names were read; the keyboard is freed either way.
        loaded_ = true;
    }
    XkbFreeKeyboard(keyboard, 0, True);
}

std::optional<unsigned int> X11KeyNames::x11Keycode(std::uint16_t keyCode) const {
    // A linear scan, so when two keycodes share a code the lower keycode is returned.
    for (std::size_t keycode = 0; keycode < codeOfKeycode_.size(); ++keycode)
        if (codeOfKeycode_[keycode] == keyCode) return static_cast<unsigned int>(keycode);
    return std::nullopt;
}

std::optional<std::uint16_t> X11KeyNames::keyCode(unsigned int x11Keycode) const {
    // Keycodes from 256 up and unmapped entries both give nothing.
    if (x11Keycode >= codeOfKeycode_.size() || codeOfKeycode_[x11Keycode] == kNone) return std::nullopt;
    return codeOfKeycode_[x11Keycode];
}

std::optional<std::uint16_t> physicalKeyCodeOfX11Keycode(unsigned int x11Keycode) {
    static std::mutex mutex;
    static X11KeyNames names;
    static bool tried = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        // Set before loading, so a failed open or load is never retried and every later call gives
        // nothing.
        tried = true;
        if (Display* display = openPrivateDisplay()) {
            names.load(display);
            closePrivateDisplay(display);
        }
    }
    return names.keyCode(x11Keycode);
}

}  // namespace corvane

namespace corvane {

std::optional<std::uint16_t> typingKeyCodeOfX11Keycode(unsigned int x11Keycode) {
    static std::mutex mutex;
    // Built once by the static's initializer; 0xFFFF marks a keycode with no typing key.
    static std::array<std::uint16_t, 256> codes = [] {
        std::array<std::uint16_t, 256> table;
        table.fill(0xFFFF);
        Display* display = openPrivateDisplay();
        if (display == nullptr) return table;
        if (XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd)) {
            if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
                keyboard->names->keys) {
                for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code && keycode < 256;
                     ++keycode) {
                    const std::string_view name = nameOf(keyboard->names->keys[keycode].name);
                    // The first matching code wins, and the break stops the search there.
                    for (std::uint16_t code = 0; code < 128; ++code)
                        if (typingKeyXkbName(code) == name) {
                            table[static_cast<std::size_t>(keycode)] = code;
                            break;
                        }
                }
            }
            XkbFreeKeyboard(keyboard, 0, True);
        }
        closePrivateDisplay(display);
        return table;
    }();
    // The table is complete before this point, so the lock only guards the lookup.
    std::lock_guard lock(mutex);
    if (x11Keycode >= codes.size() || codes[x11Keycode] == 0xFFFF) return std::nullopt;
    return codes[x11Keycode];
}

}  // namespace corvane
