// Translation of Qt's keyboard and mouse events into the platform-neutral KeyEvent.
#pragma once

#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/event_monitors.h"

class QKeyEvent;
class QMouseEvent;

namespace corvane {

// ModifierFlag bits of Qt modifiers: Ctrl→Control, Alt→Option, Meta (Super)→Command, Shift→Shift.
std::uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
// The ModifierFlag bit a modifier key stands for (0 for any other key).
std::uint64_t modifierFlagOfKey(int qtKey);
// The key code of a Qt key (see key_codes.h); KeyCode::Other for keys the logic does not name.
std::uint16_t keyCodeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The key code of the key at a keyboard position (an event's native scan code), where the character
// the layout gives does not name it; nothing when unknown. The desktop that knows its scan codes
// supplies it.
using KeyCodeAtPosition = std::function<std::optional<std::uint16_t>(unsigned int nativeScanCode)>;

// A key press or release: keyDown/keyUp, or flagsChanged (with the flags after the change) for a
// modifier key. Letters and digits are named by their position on the keyboard where `atPosition` can
// tell it, so that Super+1 or a snippet's shortcut works under any layout.
KeyEvent keyEventFromQt(const QKeyEvent& event, const KeyCodeAtPosition& atPosition = {});
// A button press: left/right/otherMouseDown at the pointer's screen position; nothing for other events.
std::optional<KeyEvent> mouseDownFromQt(const QMouseEvent& event);

}  // namespace corvane
