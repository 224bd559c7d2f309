// System-wide hot keys: key combinations taken for the whole desktop, each reported with the identifier
// it was registered with, whichever window has the keyboard focus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace corvane {

// The modifier bits of a hot-key registration (the stored form's values; Command is Super on Linux,
// Option is Alt).
namespace HotKeyModifier {
inline constexpr std::uint32_t Command = 256;
inline constexpr std::uint32_t Shift = 512;
inline constexpr std::uint32_t Option = 2048;
inline constexpr std::uint32_t Control = 4096;
}  // namespace HotKeyModifier

// A registration's identifier: who registered it (a four-character code) and which hot key it is.
struct HotKeyIdentifier {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyIdentifier&) const = default;
};

using HotKeyRef = std::uint64_t;

// A registration's outcome: status 0 and the reference to unregister it with, or the system's status
// (on X11 the X error code: 10 when another client holds the combination).
struct HotKeyRegistration {
    int status = 0;
    std::optional<HotKeyRef> ref;
};

class HotKeys {
  public:
    // The identifier of the grab that took the press, and the HotKeyModifier bits of its combination.
    using Handler = std::function<void(HotKeyIdentifier, std::uint32_t modifiers)>;

    virtual ~HotKeys() = default;
    // The one handler of every press; it runs on the main loop, once per press (never for key repeat).
    virtual void installHandler(Handler handler) = 0;
    // `keyCode` is a physical key of physical_keys.h; `modifiers` HotKeyModifier bits. The combination
    // is taken whatever lock keys (Caps Lock, Num Lock) are on.
    virtual HotKeyRegistration registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                              HotKeyIdentifier identifier) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;
    // While suspended no registered combination is taken from the desktop (our own synthetic chords
    // pass through to the window in front); resuming takes them again.
    virtual void setSuspended(bool suspended) = 0;
};

}  // namespace corvane
