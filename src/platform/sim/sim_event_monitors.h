// Event monitors for tests: the test delivers events to the monitors and sets the modifier keys
// and pointer position that the monitors' owners read.
#pragma once

#include <optional>
#include <vector>

#include "platform/event_monitors.h"

namespace corvane {

class SimEventMonitors : public EventMonitors {
  public:
    MonitorToken addLocalMonitor(EventType type,
                                 std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) override;
    MonitorToken addGlobalMonitor(EventType type, std::function<void(const KeyEvent&)> handler) override;
    void removeMonitor(MonitorToken token) override;
    std::uint64_t currentModifierFlags() const override {
        return handledEventFlags_.value_or(modifierFlags_);
    }
    void performWithModifierFlags(std::uint64_t flags, const std::function<void()>& work) override {
        const auto outer = handledEventFlags_;
        handledEventFlags_ = flags;
        work();
        handledEventFlags_ = outer;
    }
    ScreenPoint pointerLocation() const override { return pointer_; }

    // An event for our own windows: the local monitors of its type see it in the order they were
    // added, each getting what the one before let through. Returns the event that reaches the window,
    // or nothing when a monitor swallowed it (the monitors after that one do not see it).
    std::optional<KeyEvent> deliverLocal(const KeyEvent& event);
    // An event for another application: every global monitor of its type sees it.
    void deliverGlobal(const KeyEvent& event);

    void setModifierFlags(std::uint64_t flags) { modifierFlags_ = flags; }
    void setPointerLocation(ScreenPoint point) { pointer_ = point; }
    bool isAnyMouseButtonPressed() const override { return buttonPressed_; }
    void setMouseButtonPressed(bool pressed) { buttonPressed_ = pressed; }
    std::size_t localMonitorCount() const { return local_.size(); }
    std::size_t globalMonitorCount() const { return global_.size(); }

  private:
    struct Local {
        MonitorToken token;
        EventType type;
        std::function<std::optional<KeyEvent>(const KeyEvent&)> handler;
    };
    struct Global {
        MonitorToken token;
        EventType type;
        std::function<void(const KeyEvent&)> handler;
    };

    std::vector<Local> local_;
    std::vector<Global> global_;
    MonitorToken nextToken_ = 1;
    std::uint64_t modifierFlags_ = 0;
    // The flags of the event the local monitors are handling.
    std::optional<std::uint64_t> handledEventFlags_;
    ScreenPoint pointer_;
    bool buttonPressed_ = false;
};

}  // namespace corvane
