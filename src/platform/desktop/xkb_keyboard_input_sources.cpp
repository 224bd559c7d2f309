#include "platform/desktop/xkb_keyboard_input_sources.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "base/log.h"
#include "platform/desktop/x11_event_connection.h"
#include "platform/desktop/x11_private_connection.h"
#include "platform/xkb_layout_keys.h"

#include <X11/XKBlib.h>

namespace corvane {
namespace {

// The server's keymap, read over a connection of its own that closes again (the keymap stays).
XkbKeymapPtr serverKeymap() {
    xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
    if (xcb == nullptr) return nullptr;
    XkbKeymapPtr keymap;
    if (!xcb_connection_has_error(xcb) &&
        xkb_x11_setup_xkb_extension(xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr) == 1) {
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(xcb);
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (context != nullptr && device != -1) {
            xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
            keymap = adoptXkbKeymap(
                xkb_x11_keymap_new_from_device(context, xcb, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        }
        if (context != nullptr) xkb_context_unref(context);
    }
    xcb_disconnect(xcb);
    return keymap;
}

}  // namespace

XkbKeyboardInputSources::XkbKeyboardInputSources() : connection_(std::make_unique<X11PrivateConnection>()) {
    if (!connection_->isOpen()) return;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    hasXkb_ = XkbQueryExtension(connection_->display(), &opcode, &event, &error, &major, &minor) == True;
}

XkbKeyboardInputSources::~XkbKeyboardInputSources() = default;

bool XkbKeyboardInputSources::setSourcesChangedHandler(std::function<void()> handler) {
    changed_ = std::move(handler);
    if (!changed_) return true;
    if (events_) return events_->isRunning();
    return startListening();
}

bool XkbKeyboardInputSources::startListening() {
    // The events are read on the Qt event loop; a process without one cannot be told.
    if (!hasXkb_ || QCoreApplication::instance() == nullptr) return false;
    auto events = std::make_unique<X11EventConnection>();
    if (!events->isOpen()) return false;
    Display* display = events->display();
    int opcode = 0, xkbEvent = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkbEvent, &error, &major, &minor) != True) return false;
    constexpr unsigned long kWatched = XkbNewKeyboardNotifyMask | XkbNamesNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, kWatched, kWatched);
    XSelectInput(display, events->root(), PropertyChangeMask);
    const Atom rulesNames = XInternAtom(display, "_XKB_RULES_NAMES", False);
    XSync(display, False);

    settle_ = std::make_unique<QTimer>();
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMilliseconds);
    QObject::connect(settle_.get(), &QTimer::timeout, settle_.get(), [this] {
        if (changed_) changed_();
    });
    const bool started = events->startOnMainLoop([this, xkbEvent, rulesNames](XEvent& event) {
        bool changed = false;
        if (event.type == xkbEvent) {
            const int kind = reinterpret_cast<const XkbAnyEvent&>(event).xkb_type;
            changed = kind == XkbNewKeyboardNotify || kind == XkbNamesNotify;
        } else if (event.type == PropertyNotify) {
            changed = event.xproperty.atom == rulesNames;
        }
        // Each event of a burst starts the wait again.
        if (changed) settle_->start();
    });
    if (!started) return false;
    events_ = std::move(events);
    return true;
}

void XkbKeyboardInputSources::announcePendingChanges() {
    if (!events_ || !settle_ || !events_->isRunning()) return;
    // After the round trip every notice of a change the server made before this call is queued; read
    // now, it starts the settling wait, which is cut short here.
    XSync(events_->display(), False);
    events_->readPendingEvents();
    if (!settle_->isActive()) return;
    settle_->stop();
    if (changed_) changed_();
}

std::vector<std::string> XkbKeyboardInputSources::groupIDs() {
    if (!hasXkb_ || connection_->isLost()) return {};
    const auto property =
        connection_->readProperty(connection_->root(), connection_->atom("_XKB_RULES_NAMES"));
    if (!property || property->format != 8) return {};
    // rules, model, layout, variant, options: texts one after another, each ended by a zero byte.
    std::vector<std::string> fields;
    std::string field;
    for (const auto byte : property->data) {
        if (byte == 0) {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field.push_back(static_cast<char>(byte));
        }
    }
    if (!field.empty()) fields.push_back(std::move(field));
    if (fields.size() < 3 || fields[2].empty()) return {};
    const auto layouts = splitXkbList(fields[2]);
    const auto variants = fields.size() > 3 ? splitXkbList(fields[3]) : std::vector<std::string>{};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < layouts.size(); ++i)
        ids.push_back(xkbSourceID(layouts[i], i < variants.size() ? variants[i] : ""));
    return ids;
}

std::optional<unsigned> XkbKeyboardInputSources::lockedGroup() {
    if (!hasXkb_ || connection_->isLost()) return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(connection_->display(), XkbUseCoreKbd, &state) != Success) return std::nullopt;
    return state.locked_group;
}

std::vector<KeyboardInputSource> XkbKeyboardInputSources::enabledKeyboardInputSources() {
    const auto ids = groupIDs();
    const XkbKeymapPtr keymap = ids.empty() ? nullptr : serverKeymap();
    if (!keymap) {
        if (!loggedFailure_) {
            const char* why = !connection_->isOpen() || connection_->isLost()
                                  ? "there is no connection to the X server"
                              : !hasXkb_    ? "the X server has no keyboard extension (XKB)"
                              : ids.empty() ? "the X server names no layouts (_XKB_RULES_NAMES)"
                                            : "the X server's keymap could not be read";
            logError(logAreas::keyboardLayouts,
                     std::string("the keyboard layouts of the X server cannot be read: ") + why);
        }
        loggedFailure_ = true;
        return {};
    }
    const std::uint32_t groups = std::min<std::uint32_t>(xkbGroupCount(keymap), ids.size());
    std::vector<KeyboardInputSource> sources;
    for (std::uint32_t group = 0; group < groups; ++group) {
        auto keys = std::make_shared<XkbLayoutKeys>(keymap, group);
        sources.push_back({ids[group], xkbGroupName(keymap, group),
                           [keys](std::uint16_t code, bool shift) { return keys->keyText(code, shift); }});
    }
    return sources;
}

std::optional<std::string> XkbKeyboardInputSources::currentKeyboardInputSourceID() {
    const auto group = lockedGroup();
    if (!group) return std::nullopt;
    const auto ids = groupIDs();
    if (*group >= ids.size()) return std::nullopt;
    return ids[*group];
}

bool XkbKeyboardInputSources::selectKeyboardInputSource(const std::string& id) {
    const auto ids = groupIDs();
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return false;
    const auto group = static_cast<unsigned>(found - ids.begin());
    if (XkbLockGroup(connection_->display(), XkbUseCoreKbd, group) != True) return false;
    // XkbGetState is a round trip: the server has applied the lock when it answers.
    return lockedGroup() == group;
}

}  // namespace corvane
