/*
 * Reads the X server's current pointer state and puts it in the desktop code's terms.
 * queryX11InputState makes one XQueryPointer call against the default root window. It splits the
 * returned mask into three button flags and, through modifierFlagsFromX11Mask, into ModifierFlag
 * bits, then scales the root-relative position by the device pixel ratio.
 */
#include "platform/desktop/qt_x11_input.h"

#include <QGuiApplication>

#include "platform/modifiers.h"

// Xlib last: its macros (None, Bool, KeyPress, ...) clash with Qt's names.
#include <X11/Xlib.h>

namespace corvane {

std::uint64_t modifierFlagsFromX11Mask(unsigned int mask) {
    std::uint64_t flags = 0;
    if (mask & ShiftMask) flags |= ModifierFlag::Shift;
    if (mask & ControlMask) flags |= ModifierFlag::Control;
    // Bits outside these four masks, such as Lock or Mod2, add no flag.
    if (mask & Mod1Mask) flags |= ModifierFlag::Option;
    if (mask & Mod4Mask) flags |= ModifierFlag::Command;
    return flags;
}

std::optional<X11InputState> queryX11InputState() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    // No QGuiApplication, or a platform other than X11, gives no display and so no state.
    if (!display) return std::nullopt;
    Window root = DefaultRootWindow(display);
    Window rootReturn = 0;
    Window childReturn = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &childReturn, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt;
    X11InputState state;
    state.leftButton = mask & Button1Mask;
    state.middleButton = mask & Button2Mask;
    state.rightButton = mask & Button3Mask;
    state.modifierFlags = modifierFlagsFromX11Mask(mask);
    // Screen positions in the logical pixels the rest of the desktop code uses.
    const qreal ratio = qGuiApp->devicePixelRatio();
    // Dividing by the ratio turns device pixels into logical ones: rootX 300 at ratio 2 gives x
    // 150.
    state.pointer = {rootX / ratio, rootY / ratio};
    return state;
}

}  // namespace corvane
