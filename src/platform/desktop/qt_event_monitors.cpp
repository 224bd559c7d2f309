#include "platform/desktop/qt_event_monitors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "platform/desktop/qt_x11_input.h"
#include "platform/desktop/x11_key_names.h"
#include "platform/desktop/x11_raw_input.h"
#include "viewkit/qt_key_events.h"
#include "viewkit/qt_window_ids.h"

namespace corvane {

QtEventMonitors::QtEventMonitors() = default;

QtEventMonitors::~QtEventMonitors() {
    if (filtering_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

MonitorToken QtEventMonitors::addLocalMonitor(
    EventType type, std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) {
    const MonitorToken token = nextToken_++;
    local_.push_back({token, type, std::move(handler)});
    updateFilterAndRawInput();
    return token;
}

MonitorToken QtEventMonitors::addGlobalMonitor(EventType type, std::function<void(const KeyEvent&)> handler) {
    const MonitorToken token = nextToken_++;
    global_.push_back({token, type, std::move(handler)});
    updateFilterAndRawInput();
    return token;
}

void QtEventMonitors::removeMonitor(MonitorToken token) {
    std::erase_if(local_, [token](const LocalMonitor& m) { return m.token == token; });
    std::erase_if(global_, [token](const GlobalMonitor& m) { return m.token == token; });
    updateFilterAndRawInput();
}

void QtEventMonitors::updateFilterAndRawInput() {
    auto* app = QCoreApplication::instance();
    const bool wantFilter = !local_.empty() && app;
    if (wantFilter != filtering_) {
        if (wantFilter)
            app->installEventFilter(this);
        else if (app)
            app->removeEventFilter(this);
        filtering_ = wantFilter;
    }
    if (!global_.empty() && !rawInput_)
        rawInput_ = std::make_unique<X11RawInput>([this](const KeyEvent& event) { dispatchGlobal(event); });
    // Only the types a monitor listens for are read and posted: with a panel open that closes on Escape,
    // no key up, and no click while nothing listens for clicks.
    std::vector<EventType> types;
    for (const auto& monitor : global_)
        if (std::find(types.begin(), types.end(), monitor.type) == types.end()) types.push_back(monitor.type);
    if (rawInput_) rawInput_->setTypes(types);
}

std::uint64_t QtEventMonitors::currentModifierFlags() const {
    if (handledEventFlags_ && QThread::currentThread()->loopLevel() == handledEventLoopLevel_)
        return *handledEventFlags_;
    if (auto state = queryX11InputState()) return state->modifierFlags;
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

ScreenPoint QtEventMonitors::pointerLocation() const {
    const QPoint pos = QCursor::pos();
    return {double(pos.x()), double(pos.y())};
}

bool QtEventMonitors::isAnyMouseButtonPressed() const {
    const auto state = queryX11InputState();
    return state && (state->leftButton || state->middleButton || state->rightButton);
}

bool QtEventMonitors::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches the QWindow first and is then passed on to widgets (and up to their parents) through
    // the same filter; looking at it on the window alone sees each event once.
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // A held key repeats as further key downs only.
            if (event->type() == QEvent::KeyRelease && key.isAutoRepeat()) return false;
            return dispatchLocal(keyEventFromQt(key, physicalKeyCodeOfX11Keycode));
        }
        case QEvent::MouseButtonPress:
            if (auto down = mouseDownFromQt(static_cast<const QMouseEvent&>(*event))) {
                down->windowChain = windowChainOf(static_cast<const QWindow*>(watched));
                return dispatchLocal(*down);
            }
            return false;
        default:
            return false;
    }
}

namespace {

// The flags of the event being handled, set for one handling and put back after it (also when the
// handling runs a nested loop, whose events read the keys held then).
struct HandledEventScope {
    std::optional<std::uint64_t>& flags;
    int& level;
    std::optional<std::uint64_t> outerFlags;
    int outerLevel;
    HandledEventScope(std::optional<std::uint64_t>& f, int& l, std::uint64_t now)
        : flags(f), level(l), outerFlags(f), outerLevel(l) {
        flags = now;
        level = QThread::currentThread()->loopLevel();
    }
    ~HandledEventScope() {
        flags = outerFlags;
        level = outerLevel;
    }
};

}  // namespace

void QtEventMonitors::performWithModifierFlags(std::uint64_t flags, const std::function<void()>& work) {
    HandledEventScope scope{handledEventFlags_, handledEventLoopLevel_, flags};
    work();
}

bool QtEventMonitors::dispatchLocal(const KeyEvent& event) {
    HandledEventScope scope{handledEventFlags_, handledEventLoopLevel_, event.modifierFlags};
    // Handlers may add or remove monitors; run the ones present now that are still registered.
    std::vector<MonitorToken> tokens;
    for (const auto& m : local_)
        if (m.type == event.type) tokens.push_back(m.token);
    for (MonitorToken token : tokens) {
        auto it = std::find_if(local_.begin(), local_.end(),
                               [token](const LocalMonitor& m) { return m.token == token; });
        if (it == local_.end()) continue;
        auto handler = it->handler;
        if (!handler(event)) return true;
    }
    return false;
}

void QtEventMonitors::dispatchGlobal(const KeyEvent& event) {
    // Input that goes to our own windows and menus belongs to the local monitors: presses over one of
    // them, and keys while one of them has the focus. A change of the modifier keys is told either way:
    // where it went is judged when it is handled, not when it happened, and a key let go while a menu of
    // ours was still being made (the keyboard then with another application) is handled once the menu is
    // up and has the focus; its monitors read the keys held now, so hearing of a change twice is harmless.
    const bool mouse = event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown ||
                       event.type == EventType::otherMouseDown;
    if (event.type != EventType::flagsChanged &&
        (mouse ? QGuiApplication::topLevelAt(QPoint(qRound(event.location.x), qRound(event.location.y))) !=
                     nullptr
               : QGuiApplication::focusWindow() != nullptr)) {
        return;
    }
    // Handlers may add or remove monitors; run the ones present now that are still registered.
    std::vector<MonitorToken> tokens;
    for (const auto& m : global_)
        if (m.type == event.type) tokens.push_back(m.token);
    for (MonitorToken token : tokens) {
        auto it = std::find_if(global_.begin(), global_.end(),
                               [token](const GlobalMonitor& m) { return m.token == token; });
        if (it == global_.end()) continue;
        auto handler = it->handler;
        handler(event);
    }
}

}  // namespace corvane
