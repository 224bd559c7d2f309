#include "platform/desktop/xtest_key_events.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/x11_private_connection.h"
#include "platform/modifier_repress.h"

namespace corvane {

namespace {

// Terminals whose Ctrl+Shift+C sends the interrupt character and whose Ctrl+Shift+V is a literal-next.
constexpr std::array<std::string_view, 8> kXtermFamilyClasses{
    "xterm", "uxterm", "lxterm", "rxvt", "urxvt", "rxvt-unicode", "aterm", "eterm",
};

constexpr std::array<std::string_view, 37> kTerminalClasses{
    "kitty",
    "alacritty",
    "gnome-terminal",
    "gnome-terminal-server",
    "org.gnome.terminal",
    "org.gnome.console",
    "kgx",
    "konsole",
    "org.kde.konsole",
    "xfce4-terminal",
    "terminator",
    "tilix",
    "com.gexperts.tilix",
    "lxterminal",
    "mate-terminal",
    "qterminal",
    "terminology",
    "st",
    "st-256color",
    "wezterm",
    "org.wezfurlong.wezterm",
    "foot",
    "footclient",
    "sakura",
    "guake",
    "tilda",
    "yakuake",
    "cool-retro-term",
    "deepin-terminal",
    "termite",
    "x-terminal-emulator",
    "ptyxis",
    "org.gnome.ptyxis",
    "contour",
    "ghostty",
    "com.mitchellh.ghostty",
    "lxqt-terminal",
};

// Modifier keys that are only held, never toggled: lifting and pressing them again changes nothing else.
bool isHeldModifier(KeySym symbol) {
    switch (symbol) {
        case XK_Shift_L:
        case XK_Shift_R:
        case XK_Control_L:
        case XK_Control_R:
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
        case XK_Super_L:
        case XK_Super_R:
        case XK_Hyper_L:
        case XK_Hyper_R:
        case XK_ISO_Level3_Shift:
            return true;
        default:
            return false;
    }
}

// The keys each keyboard attached to a master has down: every physical one, and with `synthetic` the
// XTest ones too, whose keys are the ones typed by programs (this one included). Empty when the input
// extension is missing or no keyboard's state could be read.
std::vector<KeyboardKeys> slaveKeyboardKeys(Display* display, bool synthetic) {
    std::vector<KeyboardKeys> keyboards;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return keyboards;
    int major = 2, minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) return keyboards;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (devices == nullptr) return keyboards;
    constexpr std::string_view kXTestSuffix = " XTEST keyboard";
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& info = devices[i];
        if (info.use != XISlaveKeyboard || !info.enabled || info.name == nullptr) continue;
        const std::string_view name(info.name);
        if (!synthetic && name.size() >= kXTestSuffix.size() &&
            name.substr(name.size() - kXTestSuffix.size()) == kXTestSuffix)
            continue;
        XDevice* device = XOpenDevice(display, static_cast<XID>(info.deviceid));
        if (device == nullptr) continue;
        if (XDeviceState* state = XQueryDeviceState(display, device)) {
            auto* item = reinterpret_cast<char*>(state->data);
            for (int c = 0; c < state->num_classes; ++c) {
                auto* inputClass = reinterpret_cast<XInputClass*>(item);
                if (inputClass->c_class == KeyClass) {
                    const auto* keyState = reinterpret_cast<XKeyState*>(inputClass);
                    KeyboardKeys keys;
                    // A bit per key code, as in the core keymap (num_keys counts only min to max code).
                    for (int code = 0; code < 256; ++code)
                        if ((keyState->keys[code / 8] & (1 << (code % 8))) != 0)
                            keys.set(static_cast<std::size_t>(code));
                    keyboards.push_back(keys);
                }
                if (inputClass->length <= 0) break;
                item += inputClass->length;
            }
            XFreeDeviceState(state);
        }
        XCloseDevice(display, device);
    }
    XIFreeDeviceInfo(devices);
    return keyboards;
}

// The chord's own key: the one that types c or v.
KeySym chordKeysym(StandardChord chord) {
    return chord == StandardChord::copy ? XK_c : XK_v;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

}  // namespace

XTestKeyEvents::XTestKeyEvents() : x_(std::make_unique<X11PrivateConnection>()) {}

XTestKeyEvents::~XTestKeyEvents() {
    if (stampWindow_ != None && x_->isOpen()) XDestroyWindow(x_->display(), stampWindow_);
}

bool XTestKeyEvents::isKeyboardFocusIn(std::uint64_t target) {
    if (!x_->isOpen() || target == None) return false;
    Display* display = x_->display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return false;
    // Up from the focus window to the root: a client may keep the focus on a child of its top level.
    for (Window window = focus; window != None;) {
        if (window == target) return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        if (window == root) return false;
        window = parent;
    }
    return false;
}

bool XTestKeyEvents::giveKeyboardFocus(std::uint64_t target) {
    if (!x_->isOpen() || target == None) return false;
    Display* display = x_->display();
    const auto window = static_cast<Window>(target);
    XWindowAttributes attributes{};
    // The focus can only be set on a viewable window.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    bool input = true;  // a window without hints is given the focus by convention
    if (XWMHints* hints = XGetWMHints(display, window)) {
        if ((hints->flags & InputHint) != 0) input = hints->input != False;
        XFree(hints);
    }
    bool takeFocus = false;
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        takeFocus = std::find(protocols, protocols + count, x_->atom("WM_TAKE_FOCUS")) != protocols + count;
        XFree(protocols);
    }
    if (!input && !takeFocus) return false;
    if (stampWindow_ == None) stampWindow_ = x_->createHiddenWindow();
    const auto time =
        x_->serverTime(stampWindow_, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
    if (!time) return false;
    // Should the window go, the keyboard follows the pointer, as window managers leave it: reverting to
    // its parent would end at no focus at all once the parent goes too, where not even our hot keys work.
    if (input) XSetInputFocus(display, window, RevertToPointerRoot, *time);
    if (takeFocus) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x_->atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(x_->atom("WM_TAKE_FOCUS"));
        event.xclient.data.l[1] = static_cast<long>(*time);
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XFlush(display);
    return true;
}

XTestKeyEvents::WindowKind XTestKeyEvents::windowKindOfClass(std::string_view instance,
                                                             std::string_view className) {
    const auto listed = [&](const auto& table) {
        for (std::string_view name : {instance, className}) {
            const std::string lower = lowercase(name);
            if (std::find(table.begin(), table.end(), lower) != table.end()) return true;
        }
        return false;
    };
    if (listed(kXtermFamilyClasses)) return WindowKind::xtermFamily;
    if (listed(kTerminalClasses)) return WindowKind::terminal;
    return WindowKind::ordinary;
}

XTestKeyEvents::WindowKind XTestKeyEvents::focusedWindowKind() {
    Display* display = x_->display();
    Window window = None;
    auto active = x_->readProperty(x_->root(), x_->atom("_NET_ACTIVE_WINDOW"));
    if (active && !active->values().empty()) window = active->values().front();
    if (window == None) {
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
    }
    if (window == None || window == PointerRoot) return WindowKind::ordinary;
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) return WindowKind::ordinary;
    const WindowKind kind =
        windowKindOfClass(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return kind;
}

bool XTestKeyEvents::isChordKeyDown(StandardChord chord) {
    if (!x_->isOpen()) return false;
    Display* display = x_->display();
    const KeyCode key = XKeysymToKeycode(display, chordKeysym(chord));
    if (key == 0) return false;
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    if ((keymap[key / 8] & (1 << (key % 8))) != 0) return true;
    // The core keymap is that of the master keyboard this client was paired with; with more than one
    // master the key may be down on another, so every keyboard is asked too.
    const auto keyboards = slaveKeyboardKeys(display, true);
    return std::any_of(keyboards.begin(), keyboards.end(),
                       [key](const KeyboardKeys& keys) { return keys.test(key); });
}

ChordResult XTestKeyEvents::postChord(StandardChord chord) {
    if (!x_->isOpen()) return ChordResult::failed;
    Display* display = x_->display();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) return ChordResult::failed;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(display, chordKeysym(chord));
    if (control == 0 || key == 0) return ChordResult::failed;
    const WindowKind kind = focusedWindowKind();
    if (kind == WindowKind::xtermFamily) return ChordResult::notTaken;
    if (kind == WindowKind::terminal && chord == StandardChord::copy) return ChordResult::notTaken;
    const bool withShift = kind == WindowKind::terminal;
    if (withShift && shift == 0) return ChordResult::failed;

    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    std::vector<std::uint8_t> held;
    for (int code = 8; code < 256; ++code) {
        if ((keymap[code / 8] & (1 << (code % 8))) == 0) continue;
        if (isHeldModifier(XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0)))
            held.push_back(static_cast<std::uint8_t>(code));
    }
    const auto send = [display](KeyCode code, bool down) {
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    };
    for (KeyCode code : held) send(code, false);
    send(control, true);
    if (withShift) send(shift, true);
    send(key, true);
    send(key, false);
    if (withShift) send(shift, false);
    send(control, false);
    // Only what the user still holds goes down again, read once the chord is through: a modifier let go
    // meanwhile would otherwise stay down for good.
    XSync(display, False);
    if (!held.empty()) {
        for (std::uint8_t code : modifiersToPressAgain(held, slaveKeyboardKeys(display, false)))
            send(code, true);
        XSync(display, False);
    }
    return ChordResult::posted;
}

}  // namespace corvane
