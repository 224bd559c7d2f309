#include "platform/desktop/x11_hot_keys.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/log.h"
#include "platform/desktop/x11_display_loss.h"
#include "platform/desktop/x11_event_connection.h"
#include "platform/desktop/x11_input_watch.h"
#include "platform/desktop/x11_key_names.h"

// Xlib last: its macros (None, Bool, KeyPress, ...) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace corvane {

struct X11HotKeys::State {
    struct Grab {
        HotKeyRef ref = 0;
        unsigned int keycode = 0;
        unsigned int mask = 0;
        std::uint32_t modifiers = 0;
        HotKeyIdentifier identifier;
    };

    // Served by the main loop: the grabs are made there, with round trips on this connection.
    X11EventConnection events;
    Window root = 0;
    X11KeyNames names;
    unsigned int superMask = Mod4Mask;
    unsigned int altMask = Mod1Mask;
    unsigned int numLockMask = 0;
    std::vector<Grab> grabs;
    HotKeyRef nextRef = 1;
    bool suspended = false;
    // Tells a press from the keyboard from key repeat, on a thread of its own: no key that is no hot key
    // reaches this connection.
    std::shared_ptr<X11InputWatch> input;
    bool rawPresses = false;

    std::vector<unsigned int> variants() const {
        std::vector<unsigned int> out{0, LockMask};
        if (numLockMask != 0) {
            out.push_back(numLockMask);
            out.push_back(numLockMask | LockMask);
        }
        return out;
    }
};

namespace {

constexpr unsigned int kModifierMasks[8] = {ShiftMask, LockMask, ControlMask, Mod1Mask,
                                            Mod2Mask,  Mod3Mask, Mod4Mask,    Mod5Mask};

// The modifier bit that carries a key symbol in the server's modifier map; 0 when none does.
unsigned int modifierOfKeysyms(Display* display, XModifierKeymap* map,
                               std::initializer_list<KeySym> symbols) {
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode == 0) continue;
            for (const KeySym symbol : symbols)
                if (XkbKeycodeToKeysym(display, keycode, 0, 0) == symbol) return kModifierMasks[modifier];
        }
    }
    return 0;
}

void readModifierBits(Display* display, unsigned int& super, unsigned int& alt, unsigned int& numLock) {
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) return;
    super = modifierOfKeysyms(display, map, {XK_Super_L, XK_Super_R});
    if (super == 0) super = Mod4Mask;
    alt = modifierOfKeysyms(display, map, {XK_Alt_L, XK_Alt_R, XK_Meta_L});
    if (alt == 0) alt = Mod1Mask;
    numLock = modifierOfKeysyms(display, map, {XK_Num_Lock});
    XFreeModifiermap(map);
}

}  // namespace

X11HotKeys::X11HotKeys() : state_(std::make_unique<State>()) {
    Display* display = state_->events.display();
    if (display == nullptr) return;
    state_->root = DefaultRootWindow(display);
    readModifierBits(display, state_->superMask, state_->altMask, state_->numLockMask);
    state_->names.load(display);
    state_->input = X11InputWatch::shared();
    state_->rawPresses = state_->input->watchesRawInput();
    XSync(display, False);
    state_->events.startOnMainLoop([this](XEvent& event) { handle(event); });
}

X11HotKeys::~X11HotKeys() = default;

bool X11HotKeys::isAvailable() const {
    return state_->events.isOpen() && !state_->events.isLost();
}

void X11HotKeys::installHandler(Handler handler) {
    handler_ = std::move(handler);
}

HotKeyRegistration X11HotKeys::registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                              HotKeyIdentifier identifier) {
    if (!isAvailable()) return {BadImplementation, std::nullopt};
    Display* display = state_->events.display();
    if (!state_->names.isLoaded()) state_->names.load(display);
    const auto keycode = state_->names.x11Keycode(keyCode);
    if (!keycode) return {BadValue, std::nullopt};
    unsigned int mask = 0;
    if (modifiers & HotKeyModifier::Command) mask |= state_->superMask;
    if (modifiers & HotKeyModifier::Shift) mask |= ShiftMask;
    if (modifiers & HotKeyModifier::Option) mask |= state_->altMask;
    if (modifiers & HotKeyModifier::Control) mask |= ControlMask;

    XSync(display, False);
    takePrivateDisplayError(display);
    std::vector<unsigned int> granted;
    for (const unsigned int variant : state_->variants()) {
        XGrabKey(display, static_cast<int>(*keycode), mask | variant, state_->root, False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display, False);
        if (const int error = takePrivateDisplayError(display); error != 0) {
            for (const unsigned int taken : granted)
                XUngrabKey(display, static_cast<int>(*keycode), mask | taken, state_->root);
            XSync(display, False);
            takePrivateDisplayError(display);
            state_->events.readQueuedEventsSoon();
            return {error, std::nullopt};
        }
        granted.push_back(variant);
    }
    const HotKeyRef ref = state_->nextRef++;
    state_->grabs.push_back({ref, *keycode, mask, modifiers, identifier});
    if (state_->suspended) {
        for (const unsigned int variant : granted)
            XUngrabKey(display, static_cast<int>(*keycode), mask | variant, state_->root);
        XSync(display, False);
    }
    state_->events.readQueuedEventsSoon();
    return {0, ref};
}

void X11HotKeys::unregisterHotKey(HotKeyRef ref) {
    auto it = std::find_if(state_->grabs.begin(), state_->grabs.end(),
                           [&](const State::Grab& grab) { return grab.ref == ref; });
    if (it == state_->grabs.end()) return;
    if (isAvailable() && !state_->suspended) {
        Display* display = state_->events.display();
        for (const unsigned int variant : state_->variants())
            XUngrabKey(display, static_cast<int>(it->keycode), it->mask | variant, state_->root);
        XSync(display, False);
        takePrivateDisplayError(display);
        state_->events.readQueuedEventsSoon();
    }
    state_->grabs.erase(it);
}

void X11HotKeys::setSuspended(bool suspended) {
    if (suspended == state_->suspended) return;
    state_->suspended = suspended;
    if (!isAvailable()) return;
    Display* display = state_->events.display();
    // Done before the caller posts its chord on its own connection: the round trip makes sure the
    // server has released (or taken back) every grab by then.
    for (const auto& grab : state_->grabs) {
        for (const unsigned int variant : state_->variants()) {
            if (suspended) {
                XUngrabKey(display, static_cast<int>(grab.keycode), grab.mask | variant, state_->root);
            } else {
                XGrabKey(display, static_cast<int>(grab.keycode), grab.mask | variant, state_->root, False,
                         GrabModeAsync, GrabModeAsync);
            }
        }
    }
    XSync(display, False);
    if (!suspended && takePrivateDisplayError(display) != 0)
        logError(logAreas::hotKey, "a hot key could not be taken back after a synthetic chord");
    state_->events.readQueuedEventsSoon();
}

void X11HotKeys::dispatch(unsigned int keycode, unsigned int state) {
    const unsigned int modifiers =
        state & (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask) &
        ~state_->numLockMask;
    for (const auto& grab : state_->grabs) {
        if (grab.keycode != keycode || grab.mask != modifiers) continue;
        // Copied first: the handler may register the hot keys again.
        const HotKeyIdentifier identifier = grab.identifier;
        const std::uint32_t grabModifiers = grab.modifiers;
        if (handler_) handler_(identifier, grabModifiers);
        return;
    }
}

void X11HotKeys::handle(XEvent& event) {
    Display* display = state_->events.display();
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingModifier)
            readModifierBits(display, state_->superMask, state_->altMask, state_->numLockMask);
        return;
    }
    if (event.type != KeyPress) return;
    // The passive grab has taken the whole keyboard until the key is released; give it back now, so that
    // our synthetic keys and our menu reach their windows while the user still holds the keys.
    XUngrabKeyboard(display, event.xkey.time);
    XFlush(display);
    const unsigned int keycode = event.xkey.keycode;
    if (state_->rawPresses) {
        // Key repeat presses the key again without a raw press: the hot key acts once per press.
        if (keycode >= 256 || !state_->input->takeFreshPress(keycode, event.xkey.time)) {
            ++repeatsIgnored_;
            return;
        }
    }
    dispatch(keycode, event.xkey.state);
}

}  // namespace corvane
