// The slot operations: a field holding one pending work item or one event-monitor token, replaced in
// place so that a newer request supersedes the older one (debounce).
#pragma once

#include <functional>
#include <optional>

#include "platform/event_monitors.h"
#include "platform/main_loop.h"

namespace corvane {

// Cancels the item in `slot` and schedules `operation` after `delay` seconds in its place. The caller's
// operation must itself check that its owner still exists.
inline void scheduleWorkItem(MainLoop& loop, WorkItemPtr& slot, std::function<void()> operation,
                             double delay) {
    if (slot) slot->cancel();
    slot = loop.postAfter(delay, std::move(operation));
}

inline void removeEventMonitor(EventMonitors& monitors, std::optional<MonitorToken>& slot) {
    if (!slot) return;
    monitors.removeMonitor(*slot);
    slot.reset();
}

// Replaces the slot's monitor with a local key-down monitor.
inline void installLocalKeyMonitor(EventMonitors& monitors, std::optional<MonitorToken>& slot,
                                   std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) {
    removeEventMonitor(monitors, slot);
    slot = monitors.addLocalMonitor(EventType::keyDown, std::move(handler));
}

}  // namespace corvane
