// The steps the X11 ports that follow raw keys share. Raw events tell every key of every keyboard and take
// nothing from the window that gets them. Xlib's macros come with this header: include it last, with Xlib's.
#pragma once

#include <bitset>
#include <initializer_list>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace corvane {

// Whether the server offers XInput 2.1 or later, whose raw events need no grab; `opcode` is then the
// extension's, which its events carry.
inline bool hasXInput21(Display* display, int& opcode) {
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 1;
    return XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
           XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1));
}

// Selects the raw events `types` of every master device on `root`, in place of what was selected there
// before; none deselects them all.
inline void selectRawEvents(Display* display, Window root, std::initializer_list<int> types) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int type : types) XISetMask(bits, type);
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, root, &mask, 1);
}

// The keys held now, by keycode.
inline std::bitset<256> heldKeys(Display* display) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    std::bitset<256> held;
    for (int keycode = 0; keycode < 256; ++keycode)
        if (keys[keycode / 8] & (1 << (keycode % 8))) held.set(keycode);
    return held;
}

}  // namespace corvane
