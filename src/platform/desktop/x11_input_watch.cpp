#include "platform/desktop/x11_input_watch.h"

#include "platform/copy_chord_probe.h"
#include "platform/desktop/x11_event_connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "platform/desktop/x11_xinput.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace corvane {

struct X11InputWatch::Keys {
    int xiOpcode = 0;
    Atom clipboard = None;
    bool hasXRes = false;
    CopyChordKeys chords;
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
void readKeymap(Display* display, CopyChordKeys& keys) {
    std::array<CopyChordKey, 256> roles{};
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    for (int keycode = first; keycode <= last && keycode < 256; ++keycode)
        roles[keycode] = roleOfKeysym(XkbKeycodeToKeysym(display, static_cast<::KeyCode>(keycode), 0, 0));
    std::array<unsigned int, 256> bits{};
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const ::KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
                if (keycode != 0) bits[keycode] |= 1u << modifier;
            }
        }
        XFreeModifiermap(map);
    }
    keys.setKeymap(roles, bits);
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
        keys->clipboard = XInternAtom(display, "CLIPBOARD", False);
        int event = 0;
        int error = 0;
        keys->hasXRes = XResQueryExtension(display, &event, &error) == True;
        selectRawEvents(display, events_->root(), {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonRelease});
        // Selected first, then the keys held now: a change in between arrives as an event afterwards, and
        // applying it to a state that already has it changes nothing.
        readKeymap(display, keys->chords);
        keys->chords.setHeld(heldKeys(display));
        keys_ = std::move(keys);
        watchesRawInput_ = true;
    }
    events_->setSyncedHandler([this] {
        {
            std::lock_guard lock(pressesMutex_);
            ++syncs_;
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
    if (watchesClipboard_ && event.type == fixesEventBase_ + XFixesSelectionNotify) {
        notify(true, CopyInput::chord);
        return;
    }
    if (keys_) handleRaw(event);
}

void X11InputWatch::handleRaw(XEvent& event) {
    Display* display = events_->display();
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        readKeymap(display, keys_->chords);
        return;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != keys_->xiOpcode) return;
    if (!XGetEventData(display, cookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    const auto detail = static_cast<unsigned int>(raw->detail);
    std::optional<CopyInput> input;
    if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
        const bool press = cookie->evtype == XI_RawKeyPress;
        {
            std::lock_guard lock(pressesMutex_);
            // Key repeat makes no raw press: a set bit is a press from the keyboard.
            if (press) freshPresses_.set(detail & 0xff);
            latestTime_ = raw->time;
            readAny_ = true;
        }
        if (press && keys_->chords.pressed(detail)) input = CopyInput::chord;
        if (!press) keys_->chords.released(detail);
    } else if (cookie->evtype == XI_RawButtonRelease) {
        // Buttons 4 to 7 are the wheel's steps.
        if (detail < 4 || detail > 7) input = CopyInput::buttonRelease;
    }
    XFreeEventData(display, cookie);
    // Only the owner's own windows can take a copy without claiming the selection; a copy in any other
    // client claims it, and that change is announced.
    if (input && copyListeners_.load() > 0 && inOwnersWindow(*input)) notify(false, *input);
}

bool X11InputWatch::inOwnersWindow(CopyInput input) {
    Display* display = events_->display();
    const Window owner = XGetSelectionOwner(display, keys_->clipboard);
    if (owner == None) return false;
    const Window keys = keyboardWindow(display, events_->root());
    // Without the extension that tells clients apart, every chord and release is looked after.
    if (!keys_->hasXRes) return input == CopyInput::buttonRelease || (keys != None && keys != PointerRoot);
    const auto ownerClient = clientOf(display, owner);
    if (!ownerClient) return false;
    // A press and release on a menu's item closes the menu at once: the window with the keyboard (the
    // application that opened it) is asked as well.
    if (input == CopyInput::buttonRelease) {
        const Window pointed = windowUnderPointer(display, events_->root());
        if (pointed != None && clientOf(display, pointed) == ownerClient) return true;
    }
    if (keys == None || keys == PointerRoot) return false;
    return clientOf(display, keys) == ownerClient;
}

bool X11InputWatch::takeFreshPress(unsigned int keycode, unsigned long serverTime) {
    keycode &= 0xff;
    std::unique_lock lock(pressesMutex_);
    // Keys pressed within the same millisecond share their time: only a later event read tells that
    // every raw event of the press's time was read.
    if (!freshPresses_[keycode] && !(readAny_ && isLater(latestTime_, serverTime))) {
        // The raw press, if there was one, is sent before the grabbed one: once this thread made a round
        // trip, it has read it.
        if (!isRunning()) return true;
        const std::uint64_t before = syncs_;
        events_->syncThread();
        if (!synced_.wait_for(lock, std::chrono::milliseconds(500), [&] { return syncs_ != before; }))
            return true;
    }
    const bool fresh = freshPresses_[keycode];
    freshPresses_.reset(keycode);
    return fresh;
}

}  // namespace corvane
