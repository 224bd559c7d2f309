/*
 * Keeps local and global monitors in two lists that draw tokens from one counter, so removeMonitor
 * can drop a token from either list. Delivery runs the handlers of the event's type in the order
 * they were added. Local delivery also sets the flags that currentModifierFlags reports while its
 * handlers run.
 */
#include "platform/sim/sim_event_monitors.h"

#include <algorithm>

namespace corvane {

MonitorToken SimEventMonitors::addLocalMonitor(
    EventType type, std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) {
    // Tokens start at 1 and are not reused, so removing a token twice matches nothing.
    MonitorToken token = nextToken_++;
    local_.push_back({token, type, std::move(handler)});
    return token;
}

MonitorToken SimEventMonitors::addGlobalMonitor(EventType type,
                                                std::function<void(const KeyEvent&)> handler) {
    MonitorToken token = nextToken_++;
    global_.push_back({token, type, std::move(handler)});
    return token;
}

void SimEventMonitors::removeMonitor(MonitorToken token) {
    std::erase_if(local_, [token](const Local& m) { return m.token == token; });
    std::erase_if(global_, [token](const Global& m) { return m.token == token; });
}

// Handlers may add or remove monitors while they run: delivery walks a copy and skips the monitors
// removed meanwhile.
std::optional<KeyEvent> SimEventMonitors::deliverLocal(const KeyEvent& event) {
    const auto outer = handledEventFlags_;
    handledEventFlags_ = event.modifierFlags;
    // The destructor restores the outer flags on every exit, including the early return, so nested
    // deliveries unwind correctly.
    struct Restore {
        std::optional<std::uint64_t>& flags;
        std::optional<std::uint64_t> outer;
        ~Restore() { flags = outer; }
    } restore{handledEventFlags_, outer};
    std::optional<KeyEvent> current = event;
    // A monitor added during delivery is not in the copy, so the first event it sees is the next
    // one.
    auto monitors = local_;
    for (const auto& m : monitors) {
        if (m.type != event.type) continue;
        bool stillAdded =
            std::any_of(local_.begin(), local_.end(), [&](const Local& l) { return l.token == m.token; });
        if (!stillAdded) continue;
        current = m.handler(*current);
        if (!current) return std::nullopt;
    }
    return current;
}

void SimEventMonitors::deliverGlobal(const KeyEvent& event) {
    auto monitors = global_;
    for (const auto& m : monitors) {
        if (m.type != event.type) continue;
        bool stillAdded =
            std::any_of(global_.begin(), global_.end(), [&](const Global& g) { return g.token == m.token; });
        if (stillAdded) m.handler(event);
    }
}

}  // namespace corvane
