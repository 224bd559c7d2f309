#include "platform/desktop/x11_input_watch.h"

#include "platform/copy_chord_probe.h"
#include "platform/desktop/qt_x11_input.h"
#include "platform/desktop/x11_display_loss.h"
#include "platform/desktop/x11_event_connection.h"
#include "platform/key_codes.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "platform/desktop/x11_xinput.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace corvane {

struct X11InputWatch::Keys {
    // The thread's connection, reached here rather than through events_: the watch's destructor clears
    // that pointer before the thread has stopped reading.
    Display* display = nullptr;
    Window root = None;
    int xiOpcode = 0;
    Atom clipboard = None;
    bool hasXRes = false;
    // XKB's first event code: the modifiers held come from its state changes. Without XKB they are
    // followed through every key's release, as for the raw input's listeners.
    std::optional<int> xkbEventBase;
    CopyChordKeys chords;
    // The core modifier bits each keycode sets while held, and the keys held: the raw input's listeners
    // hear the modifiers with each key. Followed only while key releases are read.
    std::array<unsigned int, 256> modifierBitsOfKey{};
    std::bitset<256> held;
    // What the server sends now beside the key presses and button releases.
    bool selected = false;
    bool readsKeyReleases = false;
    bool readsButtonPresses = false;
};

namespace {

CopyChordKey roleOfKeysym(KeySym symbol) {
    switch (symbol) {
        case XK_c:
            return CopyChordKey::c;
        case XK_x:
            return CopyChordKey::x;
        case XK_Insert:
        case XK_KP_Insert:
            return CopyChordKey::insert;
        case XK_Delete:
        case XK_KP_Delete:
            return CopyChordKey::del;
        default:
            return CopyChordKey::none;
    }
}

// The chord keys by their first layout's symbol: a shortcut keeps its key under another layout.
void readKeymap(Display* display, CopyChordKeys& chords, std::array<unsigned int, 256>& bits) {
    std::array<CopyChordKey, 256> roles{};
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    for (int keycode = first; keycode <= last && keycode < 256; ++keycode)
        roles[keycode] = roleOfKeysym(XkbKeycodeToKeysym(display, static_cast<::KeyCode>(keycode), 0, 0));
    bits.fill(0);
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const ::KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
                if (keycode != 0) bits[keycode] |= 1u << modifier;
            }
        }
        XFreeModifiermap(map);
    }
    chords.setKeymap(roles, bits);
}

constexpr unsigned int kReportedModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

std::uint16_t keyCodeOfKeysym(KeySym symbol) {
    switch (symbol) {
        case XK_Return:
            return KeyCode::Return;
        case XK_KP_Enter:
            return KeyCode::KeypadEnter;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return KeyCode::Tab;
        case XK_space:
            return KeyCode::Space;
        case XK_BackSpace:
            return KeyCode::Delete;
        case XK_Escape:
            return KeyCode::Escape;
        case XK_Delete:
            return KeyCode::ForwardDelete;
        case XK_Left:
            return KeyCode::LeftArrow;
        case XK_Right:
            return KeyCode::RightArrow;
        case XK_Down:
            return KeyCode::DownArrow;
        case XK_Up:
            return KeyCode::UpArrow;
        case XK_Home:
            return KeyCode::Home;
        case XK_End:
            return KeyCode::End;
        case XK_Prior:
            return KeyCode::PageUp;
        case XK_Next:
            return KeyCode::PageDown;
        default:
            return KeyCode::Other;
    }
}

unsigned int heldModifiers(const std::bitset<256>& held, const std::array<unsigned int, 256>& bitsOfKey) {
    unsigned int mask = 0;
    for (std::size_t keycode = 0; keycode < held.size(); ++keycode)
        if (held[keycode]) mask |= bitsOfKey[keycode];
    return mask & kReportedModifiers;
}

// The client a window belongs to, as the base of the resource ids the server gave it.
std::optional<XID> clientOf(Display* display, Window window) {
    XResClientIdSpec idSpec{window, XRES_CLIENT_ID_XID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &idSpec, &count, &values) != Success) return std::nullopt;
    std::optional<XID> client;
    if (count > 0) client = values[0].spec.client;
    XResClientIdsDestroy(count, values);
    return client;
}

// The window the keys go to: the focus, or with the focus following the pointer, the top-level window
// under it.
Window keyboardWindow(Display* display, Window root) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != PointerRoot) return focus;
    Window rootReturn = None;
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons)) return None;
    return child;
}

// The innermost window under the pointer: under a window manager the top-level one is its frame, which
// belongs to the window manager, and only the windows inside it to the application.
Window windowUnderPointer(Display* display, Window root) {
    Window window = root;
    for (int depth = 0; depth < 32; ++depth) {
        Window rootReturn = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, window, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons))
            return None;
        if (child == None) break;
        window = child;
    }
    return window == root ? None : window;
}

// The modifier keys whose bits are all among `modifiers`: the copy chords read the modifiers held from
// them.
std::bitset<256> keysOfModifiers(unsigned int modifiers, const std::array<unsigned int, 256>& bitsOfKey) {
    std::bitset<256> keys;
    for (std::size_t keycode = 0; keycode < bitsOfKey.size(); ++keycode)
        if (bitsOfKey[keycode] != 0 && (bitsOfKey[keycode] & ~modifiers) == 0) keys.set(keycode);
    return keys;
}

constexpr X11InputWatch::RawInputTypes kKeyTypes = X11InputWatch::rawInputType(EventType::keyDown) |
                                                   X11InputWatch::rawInputType(EventType::keyUp) |
                                                   X11InputWatch::rawInputType(EventType::flagsChanged);
constexpr X11InputWatch::RawInputTypes kButtonDownTypes =
    X11InputWatch::rawInputType(EventType::leftMouseDown) |
    X11InputWatch::rawInputType(EventType::rightMouseDown) |
    X11InputWatch::rawInputType(EventType::otherMouseDown);

// Server times wrap after 49 days: compared as the nearer of the two ways round.
bool isLater(unsigned long time, unsigned long other) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(other)) >
           0;
}

}  // namespace

std::shared_ptr<X11InputWatch> X11InputWatch::shared() {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<X11InputWatch>> watches;
    const char* display = std::getenv("DISPLAY");
    const std::string name = display != nullptr ? display : "";
    std::lock_guard lock(mutex);
    auto& slot = watches[name];
    // A watch whose server went away is made anew for the next caller.
    if (auto watch = slot.lock(); watch && watch->isRunning()) return watch;
    std::shared_ptr<X11InputWatch> watch(new X11InputWatch());
    slot = watch;
    return watch;
}

X11InputWatch::X11InputWatch() : events_(std::make_unique<X11EventConnection>()) {
    if (!events_->isOpen()) return;
    Display* display = events_->display();
    int errorBase = 0;
    if (XFixesQueryExtension(display, &fixesEventBase_, &errorBase)) {
        int major = 5;
        int minor = 0;
        XFixesQueryVersion(display, &major, &minor);
        XFixesSelectSelectionInput(display, events_->root(), XInternAtom(display, "CLIPBOARD", False),
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        watchesClipboard_ = true;
    }
    auto keys = std::make_unique<Keys>();
    if (hasXInput21(display, keys->xiOpcode)) {
        keys->display = display;
        keys->root = events_->root();
        keys->clipboard = XInternAtom(display, "CLIPBOARD", False);
        int event = 0;
        int error = 0;
        keys->hasXRes = XResQueryExtension(display, &event, &error) == True;
        int opcode = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
            // Only a change of the modifiers held: a key that is no modifier makes none.
            if (XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbModifierBaseMask,
                                      XkbModifierBaseMask))
                keys->xkbEventBase = event;
        }
        keys_ = std::move(keys);
        // Selected first, then the keymap and the keys and modifiers held now: a change in between arrives
        // as an event afterwards, and applying it to a state that already has it changes nothing.
        selectInput(false);
        readKeymap(display, keys_->chords, keys_->modifierBitsOfKey);
        keys_->held = heldKeys(display);
        keys_->chords.setHeld(keys_->held);
        if (keys_->xkbEventBase) {
            XkbStateRec state{};
            if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
                keys_->chords.setHeld(keysOfModifiers(state.base_mods, keys_->modifierBitsOfKey));
        }
        watchesRawInput_ = true;
    }
    events_->setSyncedHandler([this] {
        // The round trips asked for up to now: each asker's press, sent before it asked, is read by the
        // round trip below if the one just made did not read it.
        std::uint64_t asked = 0;
        {
            std::lock_guard lock(pressesMutex_);
            asked = syncsAsked_;
        }
        {
            // Everything the server sent before the round trip is read: what comes now is for them too.
            std::lock_guard lock(rawListenersMutex_);
            for (auto& entry : pendingRawListeners_) rawListeners_.push_back(std::move(entry));
            pendingRawListeners_.clear();
            updateRawTypes();
        }
        if (keys_ && !isPrivateDisplayLost(keys_->display)) {
            // What the listeners need now is asked for, and the server has it before anyone waiting is
            // answered.
            selectInput(true);
            XSync(keys_->display, False);
            // The round trip moved what the server sent before its answer into Xlib's queue, which the
            // thread's poll does not see.
            while (!isPrivateDisplayLost(keys_->display) &&
                   XEventsQueued(keys_->display, QueuedAlready) > 0) {
                XEvent event;
                XNextEvent(keys_->display, &event);
                handle(event);
            }
        }
        {
            std::lock_guard lock(pressesMutex_);
            syncsDone_ = std::max(syncsDone_, asked);
        }
        synced_.notify_all();
    });
    events_->startThread([this](XEvent& event) { handle(event); });
}

X11InputWatch::~X11InputWatch() {
    events_.reset();
}

bool X11InputWatch::isRunning() const {
    return events_->isRunning();
}

X11InputWatch::Token X11InputWatch::addClipboardListener(ClipboardListener listener) {
    std::lock_guard lock(listenersMutex_);
    if (listener.copyInOwner) ++copyListeners_;
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void X11InputWatch::removeClipboardListener(Token token) {
    std::lock_guard lock(listenersMutex_);
    std::erase_if(listeners_, [&](const auto& entry) {
        if (entry.first != token) return false;
        if (entry.second.copyInOwner) --copyListeners_;
        return true;
    });
}

void X11InputWatch::notify(bool ownerChanged, CopyInput input) {
    std::lock_guard lock(listenersMutex_);
    for (const auto& [token, listener] : listeners_) {
        if (ownerChanged)
            listener.ownerChanged();
        else if (listener.copyInOwner)
            listener.copyInOwner(input);
    }
}

void X11InputWatch::handle(XEvent& event) {
    ++eventsRead_;
    if (watchesClipboard_ && event.type == fixesEventBase_ + XFixesSelectionNotify) {
        notify(true, CopyInput::chord);
        return;
    }
    if (!keys_) return;
    // Raw events a listener that left needed are asked for no more.
    selectInput(false);
    handleRaw(event);
}

void X11InputWatch::selectInput(bool mayWiden) {
    Keys& keys = *keys_;
    const RawInputTypes wanted = rawTypes_.load();
    // Without XKB's state changes, the modifiers held are followed through the releases.
    bool releases = !keys.xkbEventBase || (wanted & kKeyTypes) != 0;
    bool buttonPresses = (wanted & kButtonDownTypes) != 0;
    const bool first = !keys.selected;
    if (!first && !mayWiden) {
        releases = releases && keys.readsKeyReleases;
        buttonPresses = buttonPresses && keys.readsButtonPresses;
    }
    if (!first && releases == keys.readsKeyReleases && buttonPresses == keys.readsButtonPresses) return;
    const bool readsReleasesAnew = !first && releases && !keys.readsKeyReleases;
    // Key presses for the copy chords and the hot keys' repeats, button releases for a click in the
    // owner's windows: the rest only for the listeners that need it.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonRelease);
    if (releases) XISetMask(bits, XI_RawKeyRelease);
    if (buttonPresses) XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(keys.display, keys.root, &mask, 1);
    keys.selected = true;
    keys.readsKeyReleases = releases;
    keys.readsButtonPresses = buttonPresses;
    // The keys held were not followed while their releases were not read: they are read anew, after the
    // selection, so that a change in between comes as an event afterwards (applied to a state that has it
    // already, it changes nothing).
    if (readsReleasesAnew) {
        keys.held = heldKeys(keys.display);
    } else {
        XFlush(keys.display);
    }
}

void X11InputWatch::handleRaw(XEvent& event) {
    Display* display = keys_->display;
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        readKeymap(display, keys_->chords, keys_->modifierBitsOfKey);
        return;
    }
    if (keys_->xkbEventBase && event.type == *keys_->xkbEventBase) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        // Sent in the server's order, after the raw press or before the raw press that follows: a chord's
        // key finds the modifiers as they were when it went down.
        if (xkb.any.xkb_type == XkbStateNotify)
            keys_->chords.setHeld(keysOfModifiers(xkb.state.base_mods, keys_->modifierBitsOfKey));
        return;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != keys_->xiOpcode) return;
    if (!XGetEventData(display, cookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    const auto detail = static_cast<unsigned int>(raw->detail);
    const int type = cookie->evtype;
    std::optional<CopyInput> input;
    std::optional<KeyEvent> told;
    const RawInputTypes wanted = rawTypes_.load();
    if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
        const bool press = type == XI_RawKeyPress;
        const unsigned int keycode = detail & 0xff;
        const bool wasHeld = keys_->held[keycode];
        keys_->held[keycode] = press;
        if (press) ++rawKeyPressesRead_;
        // A held modifier key repeats without changing anything.
        const bool modifier = (keys_->modifierBitsOfKey[keycode] & kReportedModifiers) != 0;
        const EventType kind = modifier ? EventType::flagsChanged
                               : press  ? EventType::keyDown
                                        : EventType::keyUp;
        // The keys held are known only while their releases are read, and the listeners that need them
        // have them read.
        if ((wanted & rawInputType(kind)) != 0 && keys_->readsKeyReleases && !(modifier && press == wasHeld))
            told = rawKeyEvent(kind, keycode, wasHeld);
        {
            std::lock_guard lock(pressesMutex_);
            // Key repeat makes no raw press: each raw press is one from the keyboard.
            KeyPresses& key = presses_[keycode];
            if (press) {
                key.pressedAt = raw->time;
                key.pressed = true;
                key.released = false;
            } else {
                key.releasedAt = raw->time;
                key.released = true;
            }
            latestTime_ = raw->time;
            readAny_ = true;
        }
        if (press && keys_->chords.pressed(detail)) input = CopyInput::chord;
        // With XKB, the modifiers held come from its state changes alone.
        if (!press && !keys_->xkbEventBase) keys_->chords.released(detail);
    } else if (type == XI_RawButtonRelease) {
        // Buttons 4 to 7 are the wheel's steps.
        if (detail < 4 || detail > 7) input = CopyInput::buttonRelease;
    } else if (type == XI_RawButtonPress && (detail < 4 || detail > 7)) {
        const EventType kind = detail == 1   ? EventType::leftMouseDown
                               : detail == 3 ? EventType::rightMouseDown
                                             : EventType::otherMouseDown;
        if ((wanted & rawInputType(kind)) != 0) told = rawButtonDown(kind);
    }
    XFreeEventData(display, cookie);
    if (told) {
        std::lock_guard lock(rawListenersMutex_);
        for (const auto& listener : rawListeners_)
            if ((listener.types & rawInputType(told->type)) != 0) listener.tell(*told);
    }
    // Only the owner's own windows can take a copy without claiming the selection; a copy in any other
    // client claims it, and that change is announced.
    if (input && copyListeners_.load() > 0 && inOwnersWindow(*input)) notify(false, *input);
}

KeyEvent X11InputWatch::rawKeyEvent(EventType type, unsigned int keycode, bool wasHeld) {
    Display* display = keys_->display;
    const unsigned int modifiers = heldModifiers(keys_->held, keys_->modifierBitsOfKey);
    KeyEvent key;
    key.type = type;
    key.modifierFlags = modifierFlagsFromX11Mask(modifiers);
    if (type == EventType::flagsChanged) return key;
    XkbStateRec keyboard{};
    XkbGetState(display, XkbUseCoreKbd, &keyboard);
    // The layout group and the locks (Caps, Num) choose the key's symbol as well; of the modifiers, only
    // Shift does for the keys that have a code (Tab with Shift is still Tab).
    const unsigned int layout =
        (static_cast<unsigned int>(keyboard.group) << 13) | (keyboard.locked_mods & ~kReportedModifiers);
    KeySym symbol = NoSymbol;
    unsigned int consumed = 0;
    XkbLookupKeySym(display, static_cast<::KeyCode>(keycode), (modifiers & ShiftMask) | layout, &consumed,
                    &symbol);
    key.isARepeat = type == EventType::keyDown && wasHeld;
    key.keyCode = keyCodeOfKeysym(symbol);
    return key;
}

KeyEvent X11InputWatch::rawButtonDown(EventType type) {
    Display* display = keys_->display;
    KeyEvent click;
    click.type = type;
    click.modifierFlags = modifierFlagsFromX11Mask(heldModifiers(keys_->held, keys_->modifierBitsOfKey));
    Window rootReturn = None;
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display, keys_->root, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons))
        click.location = {double(rootX), double(rootY)};
    return click;
}

X11InputWatch::Token X11InputWatch::addRawInputListener(RawInputTypes types,
                                                        std::function<void(const KeyEvent&)> listener) {
    Token token = 0;
    {
        std::lock_guard lock(rawListenersMutex_);
        token = nextRawToken_++;
        pendingRawListeners_.push_back({token, types, std::move(listener)});
    }
    syncAndWait();
    return token;
}

bool X11InputWatch::syncAndWait(std::unique_lock<std::mutex>& pressesLock) {
    if (!isRunning()) return false;
    const std::uint64_t ticket = ++syncsAsked_;
    events_->syncThread();
    return synced_.wait_for(pressesLock, std::chrono::milliseconds(500),
                            [&] { return syncsDone_ >= ticket; });
}

void X11InputWatch::syncAndWait() {
    std::unique_lock lock(pressesMutex_);
    syncAndWait(lock);
}

void X11InputWatch::setRawInputTypes(Token token, RawInputTypes types) {
    bool more = false;
    {
        std::lock_guard lock(rawListenersMutex_);
        for (auto* listeners : {&rawListeners_, &pendingRawListeners_}) {
            for (auto& listener : *listeners) {
                if (listener.token != token) continue;
                more = more || (types & ~listener.types) != 0;
                listener.types = types;
            }
        }
        updateRawTypes();
    }
    // The events the new types need may not be asked for yet.
    if (more) syncAndWait();
}

void X11InputWatch::removeRawInputListener(Token token) {
    bool fewer = false;
    {
        std::lock_guard lock(rawListenersMutex_);
        const RawInputTypes before = rawTypes_.load();
        const auto isIt = [&](const RawListener& listener) { return listener.token == token; };
        std::erase_if(pendingRawListeners_, isIt);
        std::erase_if(rawListeners_, isIt);
        updateRawTypes();
        const auto needs = [](RawInputTypes types) {
            return std::pair((types & kKeyTypes) != 0, (types & kButtonDownTypes) != 0);
        };
        fewer = needs(before) != needs(rawTypes_.load());
    }
    // The events it alone needed are asked for no more before the next key comes.
    if (fewer) syncAndWait();
}

void X11InputWatch::updateRawTypes() {
    RawInputTypes types = 0;
    for (const auto& listener : rawListeners_) types |= listener.types;
    rawTypes_ = types;
}

bool X11InputWatch::inOwnersWindow(CopyInput input) {
    Display* display = keys_->display;
    const Window owner = XGetSelectionOwner(display, keys_->clipboard);
    if (owner == None) return false;
    const Window keys = keyboardWindow(display, keys_->root);
    // Without the extension that tells clients apart, every chord and release is looked after.
    if (!keys_->hasXRes) return input == CopyInput::buttonRelease || (keys != None && keys != PointerRoot);
    const auto ownerClient = clientOf(display, owner);
    if (!ownerClient) return false;
    // A press and release on a menu's item closes the menu at once: the window with the keyboard (the
    // application that opened it) is asked as well.
    if (input == CopyInput::buttonRelease) {
        const Window pointed = windowUnderPointer(display, keys_->root);
        if (pointed != None && clientOf(display, pointed) == ownerClient) return true;
    }
    if (keys == None || keys == PointerRoot) return false;
    return clientOf(display, keys) == ownerClient;
}

bool X11InputWatch::isFreshPress(const KeyPresses& key, unsigned long serverTime) {
    if (!key.pressed || isLater(key.pressedAt, serverTime)) return false;
    // Let go before the grabbed press: that one is no press of the keyboard's.
    if (key.released && isLater(serverTime, key.releasedAt)) return false;
    // Each press acts once: the grabbed presses after the one that took it are its repeats.
    return !(key.taken && !isLater(key.pressedAt, key.takenAt));
}

bool X11InputWatch::takeFreshPress(unsigned int keycode, unsigned long serverTime) {
    KeyPresses& key = presses_[keycode & 0xff];
    std::unique_lock lock(pressesMutex_);
    // The raw press of the grabbed one itself comes at the same time and is sent before it: once read, it
    // answers. Otherwise keys pressed within the same millisecond share their time, so only a later event
    // read tells that every raw event of the press's time was read.
    const bool itsOwnPress = key.pressed && key.pressedAt == serverTime;
    if (!itsOwnPress && !(readAny_ && isLater(latestTime_, serverTime))) {
        // The raw press, if there was one, is sent before the grabbed one: once this thread made a round
        // trip, it has read it.
        if (!syncAndWait(lock)) {
            // Taken all the same: its raw press, read later, is not taken for a new one.
            key.takenAt = serverTime;
            key.taken = true;
            return true;
        }
    }
    const bool fresh = isFreshPress(key, serverTime);
    if (fresh) {
        key.takenAt = serverTime;
        key.taken = true;
    }
    return fresh;
}

}  // namespace corvane
