// Watching keyboard and mouse events: local monitors see events sent to our own windows and menus
// (and may swallow them); global monitors see events that go to other applications (read-only), their
// keys by code and modifiers only: the text typed there stays with the application it went to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu.h"

namespace corvane {

// The identity of one of our windows, as local mouse events and modal panels report it.
using WindowId = std::uint64_t;

enum class EventType { keyDown, keyUp, flagsChanged, leftMouseDown, rightMouseDown, otherMouseDown };

struct KeyEvent {
    EventType type = EventType::keyDown;
    std::uint16_t keyCode = 0;  // platform-neutral key code (see key_codes.h)
    std::string characters;     // text the key produces with the modifiers held (local events)
    std::string charactersIgnoringModifiers;
    std::uint64_t modifierFlags = 0;  // ModifierFlag bits
    bool isARepeat = false;
    ScreenPoint location;  // pointer position for mouse events
    // For a local mouse event: the window it reached, then that window's parent windows, nearest
    // first (a context menu or pop-up list counts as a child of the window it was opened from).
    // Empty when the event reached none of our windows.
    std::vector<WindowId> windowChain;
};

using MonitorToken = std::uint64_t;

class EventMonitors {
  public:
    virtual ~EventMonitors() = default;
    // The handler returns the event to let it through, or nothing to swallow it.
    virtual MonitorToken addLocalMonitor(EventType type,
                                         std::function<std::optional<KeyEvent>(const KeyEvent&)> handler) = 0;
    virtual MonitorToken addGlobalMonitor(EventType type, std::function<void(const KeyEvent&)> handler) = 0;
    virtual void removeMonitor(MonitorToken token) = 0;
    // The modifier keys held right now; while a local monitor handles an input event, the keys held with
    // that event, so that what a key or click does never depends on how soon it is handled (a chord
    // typed quickly may be over at the server by then).
    virtual std::uint64_t currentModifierFlags() const = 0;
    // Runs `work` as the handling of an input event that came with `flags`: what it reads from
    // currentModifierFlags is those keys. For work that an event chose and that runs a moment later (a
    // pick in a panel runs once the panel has gone), so that the keys held with the choice still count.
    virtual void performWithModifierFlags(std::uint64_t flags, const std::function<void()>& work) = 0;
    virtual ScreenPoint pointerLocation() const = 0;
    // Whether any pointer button is held right now, wherever the pointer is.
    virtual bool isAnyMouseButtonPressed() const { return false; }
};

}  // namespace corvane
