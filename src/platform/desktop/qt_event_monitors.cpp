#include "platform/desktop/qt_event_monitors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

#include "platform/desktop/qt_key_events.h"

namespace corvane {

QtEventMonitors::QtEventMonitors() {
    pollTimer_.setInterval(kGlobalPollMilliseconds);
    connect(&pollTimer_, &QTimer::timeout, this, &QtEventMonitors::poll);
}

QtEventMonitors::~QtEventMonitors() {
    if (filtering_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

MonitorToken QtEventMonitors::addLocalMonitor(
    EventType type, std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) {
    const MonitorToken token = nextToken_++;
    local_.push_back({token, type, std::move(handler)});
    updateFilterAndTimer();
    return token;
}

MonitorToken QtEventMonitors::addGlobalMonitor(EventType type, std::function<void(const KeyEvent&)> handler) {
    const MonitorToken token = nextToken_++;
    global_.push_back({token, type, std::move(handler)});
    updateFilterAndTimer();
    return token;
}

void QtEventMonitors::removeMonitor(MonitorToken token) {
    std::erase_if(local_, [token](const LocalMonitor& m) { return m.token == token; });
    std::erase_if(global_, [token](const GlobalMonitor& m) { return m.token == token; });
    updateFilterAndTimer();
}

void QtEventMonitors::updateFilterAndTimer() {
    auto* app = QCoreApplication::instance();
    const bool wantFilter = !local_.empty() && app;
    if (wantFilter != filtering_) {
        if (wantFilter)
            app->installEventFilter(this);
        else if (app)
            app->removeEventFilter(this);
        filtering_ = wantFilter;
    }
    if (!global_.empty() && !pollTimer_.isActive()) {
        // The state at registration is the baseline: a button already held is not a new press.
        lastState_ = queryX11InputState();
        pollTimer_.start();
    } else if (global_.empty() && pollTimer_.isActive()) {
        pollTimer_.stop();
        lastState_.reset();
    }
}

std::uint64_t QtEventMonitors::currentModifierFlags() const {
    if (auto state = queryX11InputState()) return state->modifierFlags;
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

ScreenPoint QtEventMonitors::pointerLocation() const {
    const QPoint pos = QCursor::pos();
    return {double(pos.x()), double(pos.y())};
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
            return dispatchLocal(keyEventFromQt(key));
        }
        case QEvent::MouseButtonPress:
            if (auto down = mouseDownFromQt(static_cast<const QMouseEvent&>(*event)))
                return dispatchLocal(*down);
            return false;
        default:
            return false;
    }
}

bool QtEventMonitors::dispatchLocal(const KeyEvent& event) {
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

void QtEventMonitors::poll() {
    auto state = queryX11InputState();
    if (!state) return;
    const std::optional<X11InputState> last = lastState_;
    lastState_ = state;
    if (!last) return;

    KeyEvent event;
    event.modifierFlags = state->modifierFlags;
    event.location = state->pointer;
    // Presses on our own windows and modifier changes while one of them has the focus reach the local
    // monitors; a global monitor only hears of what goes to other applications.
    const bool overOwnWindow =
        QGuiApplication::topLevelAt(QPoint(qRound(state->pointer.x), qRound(state->pointer.y)));
    if (!overOwnWindow) {
        const std::pair<bool, bool> buttons[] = {{last->leftButton, state->leftButton},
                                                 {last->rightButton, state->rightButton},
                                                 {last->middleButton, state->middleButton}};
        const EventType types[] = {EventType::leftMouseDown, EventType::rightMouseDown,
                                   EventType::otherMouseDown};
        for (int i = 0; i < 3; ++i) {
            if (buttons[i].second && !buttons[i].first) {
                event.type = types[i];
                dispatchGlobal(event);
            }
        }
    }
    if (state->modifierFlags != last->modifierFlags && !QGuiApplication::focusWindow()) {
        event.type = EventType::flagsChanged;
        dispatchGlobal(event);
    }
}

}  // namespace corvane
