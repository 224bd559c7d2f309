#include "platform/desktop/x11_change_watcher.h"

#include "platform/copy_chord_probe.h"
#include "platform/desktop/x11_event_connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "platform/desktop/x11_xinput.h"

#include <optional>

namespace corvane {

struct X11ChangeWatcher::Chords {
    int xiOpcode = 0;
    Atom clipboard = None;
    bool hasXRes = false;
    CopyChordKeys keys;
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

}  // namespace

X11ChangeWatcher::X11ChangeWatcher(std::function<void()> onChange, std::function<void()> onCopyChordToOwner)
    : events_(std::make_unique<X11EventConnection>()) {
    if (!events_->isOpen()) return;
    Display* display = events_->display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) return;
    int major = 5;
    int minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XFixesSelectSelectionInput(display, events_->root(), clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    if (onCopyChordToOwner) watchCopyChords(display, clipboard);
    events_->startThread([this, onChange = std::move(onChange),
                          onCopyChordToOwner = std::move(onCopyChordToOwner), eventBase](XEvent& event) {
        if (event.type == eventBase + XFixesSelectionNotify) {
            onChange();
        } else if (chords_ && chordToOwner(event)) {
            onCopyChordToOwner();
        }
    });
}

void X11ChangeWatcher::watchCopyChords(Display* display, unsigned long clipboard) {
    auto chords = std::make_unique<Chords>();
    if (!hasXInput21(display, chords->xiOpcode)) return;
    chords->clipboard = clipboard;
    int event = 0;
    int error = 0;
    chords->hasXRes = XResQueryExtension(display, &event, &error) == True;
    // Raw events tell every key of every keyboard, and take nothing from the window that gets it.
    selectRawEvents(display, events_->root(), {XI_RawKeyPress, XI_RawKeyRelease});
    // Selected first, then the keys held now: a change in between arrives as an event afterwards, and
    // applying it to a state that already has it changes nothing.
    readKeymap(display, chords->keys);
    chords->keys.setHeld(heldKeys(display));
    chords_ = std::move(chords);
}

bool X11ChangeWatcher::chordToOwner(XEvent& event) {
    Display* display = events_->display();
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        readKeymap(display, chords_->keys);
        return false;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != chords_->xiOpcode) return false;
    if (!XGetEventData(display, cookie)) return false;
    const auto keycode = static_cast<unsigned int>(static_cast<const XIRawEvent*>(cookie->data)->detail);
    bool chord = false;
    if (cookie->evtype == XI_RawKeyPress) {
        chord = chords_->keys.pressed(keycode);
    } else if (cookie->evtype == XI_RawKeyRelease) {
        chords_->keys.released(keycode);
    }
    XFreeEventData(display, cookie);
    if (!chord) return false;
    // Only the owner's own windows can take a copy without claiming the selection; a copy in any other
    // client claims it, and that change is announced.
    const Window owner = XGetSelectionOwner(display, chords_->clipboard);
    if (owner == None) return false;
    const Window keys = keyboardWindow(display, events_->root());
    if (keys == None || keys == PointerRoot) return false;
    // Without the extension that tells clients apart, every chord is looked after.
    if (!chords_->hasXRes) return true;
    const auto ownerClient = clientOf(display, owner);
    return ownerClient && ownerClient == clientOf(display, keys);
}

X11ChangeWatcher::~X11ChangeWatcher() = default;

bool X11ChangeWatcher::isRunning() const {
    return events_->isRunning();
}

bool X11ChangeWatcher::watchesCopyChords() const {
    return chords_ != nullptr;
}

}  // namespace corvane
