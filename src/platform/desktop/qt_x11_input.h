// The pointer buttons and modifier keys held right now, read from the X server (XQueryPointer).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/menu.h"

namespace corvane {

struct X11InputState {
    bool leftButton = false;
    bool middleButton = false;
    bool rightButton = false;
    std::uint64_t modifierFlags = 0;  // ModifierFlag bits
    ScreenPoint pointer;
};

// ModifierFlag bits of an X11 key/button mask: Mod4 (Super)→Command, Mod1 (Alt)→Option, Control, Shift.
std::uint64_t modifierFlagsFromX11Mask(unsigned int mask);

// Nothing when the application does not run on X11.
std::optional<X11InputState> queryX11InputState();

}  // namespace corvane
