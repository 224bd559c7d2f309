/*
 * Converts Qt keyboard and mouse events into the platform's KeyEvent, with its modifier flags, key
 * code and characters. keyEventFromQt combines the three public helpers, and turns the press or
 * release of a modifier key itself into a flagsChanged event rather than keyDown or keyUp. A key
 * with no named code may still get one from the caller's scan-code lookup. mouseDownFromQt reports
 * button presses only.
 */
#include "viewkit/qt_key_events.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

#include "platform/key_codes.h"
#include "platform/modifiers.h"

namespace corvane {

// Alt maps to Option and Meta to Command; any other Qt modifier, such as the keypad flag, is
// dropped.
std::uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier) flags |= ModifierFlag::Control;
    if (modifiers & Qt::AltModifier) flags |= ModifierFlag::Option;
    if (modifiers & Qt::MetaModifier) flags |= ModifierFlag::Command;
    return flags;
}

// The flag that a modifier key itself stands for, or 0 for any other key; both Super keys count as
// Command, like Meta.
std::uint64_t modifierFlagOfKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift:
            return ModifierFlag::Shift;
        case Qt::Key_Control:
            return ModifierFlag::Control;
        case Qt::Key_Alt:
            return ModifierFlag::Option;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return ModifierFlag::Command;
        default:
            return 0;
    }
}

// Backspace becomes Delete, Delete becomes ForwardDelete, and Backtab (Shift+Tab) stays Tab, with
// Shift left to the modifier flags; any unlisted key gives Other.
std::uint16_t keyCodeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    switch (qtKey) {
        case Qt::Key_Return:
            return KeyCode::Return;
        case Qt::Key_Enter:
            // Qt names the keypad's Enter key; a main Return key flagged as keypad is still Return.
            return (modifiers & Qt::KeypadModifier) ? KeyCode::KeypadEnter : KeyCode::Return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return KeyCode::Tab;
        case Qt::Key_Space:
            return KeyCode::Space;
        case Qt::Key_Backspace:
            return KeyCode::Delete;
        case Qt::Key_Escape:
            return KeyCode::Escape;
        case Qt::Key_Delete:
            return KeyCode::ForwardDelete;
        case Qt::Key_Left:
            return KeyCode::LeftArrow;
        case Qt::Key_Right:
            return KeyCode::RightArrow;
        case Qt::Key_Down:
            return KeyCode::DownArrow;
        case Qt::Key_Up:
            return KeyCode::UpArrow;
        case Qt::Key_Home:
            return KeyCode::Home;
        case Qt::Key_End:
            return KeyCode::End;
        case Qt::Key_PageUp:
            return KeyCode::PageUp;
        case Qt::Key_PageDown:
            return KeyCode::PageDown;
        default:
            return KeyCode::Other;
    }
}

namespace {

// The text of the key with every modifier but Shift ignored: Ctrl+V gives "v", Shift+V gives "V".
QString charactersIgnoringModifiers(const QKeyEvent& event) {
    const int key = event.key();
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const Qt::KeyboardModifiers others =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // With no Control, Alt or Meta held, Qt's own text has at most Shift applied and is used as it
    // is.
    if (!others && !event.text().isEmpty()) return event.text();
    // Qt's codes for A to Z are the uppercase letters, so the letter is lowered unless Shift is
    // held.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter{char16_t(key)};
        return shift ? QString(letter) : QString(letter.toLower());
    }
    // Other printable ASCII keys have codes equal to their characters, so Ctrl+1 gives "1"
    // whatever the text.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QString(QChar(char16_t(key)));
    // Control keys get their ASCII control characters; anything else falls back to Qt's text,
    // which may be empty.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        case Qt::Key_Backspace:
            return QStringLiteral("\b");
        default:
            return event.text();
    }
}

}  // namespace

KeyEvent keyEventFromQt(const QKeyEvent& event, const KeyCodeAtPosition& atPosition) {
    KeyEvent out;
    const bool press = event.type() == QEvent::KeyPress;
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    out.keyCode = keyCodeFromQtKey(event.key(), event.modifiers());
    out.isARepeat = event.isAutoRepeat();
    // Example: pressing Shift with nothing held is reported with no modifiers, so the flags become
    // Shift; releasing it is reported with Shift, which is cleared to 0. Characters stay empty for
    // such events.
    if (const std::uint64_t flag = modifierFlagOfKey(event.key())) {
        // X11 reports the modifiers as they were before the key; the change is the key itself.
        out.type = EventType::flagsChanged;
        out.modifierFlags = press ? (out.modifierFlags | flag) : (out.modifierFlags & ~flag);
        return out;
    }
    out.type = press ? EventType::keyDown : EventType::keyUp;
    // Only a key without a named code that has a scan code asks the lookup, and a Space answer
    // leaves it as Other.
    if (out.keyCode == KeyCode::Other && event.nativeScanCode() != 0 && atPosition) {
        if (auto code = atPosition(event.nativeScanCode()); code && *code != KeyCode::Space)
            out.keyCode = *code;
    }
    out.characters = event.text().toStdString();
    out.charactersIgnoringModifiers = charactersIgnoringModifiers(event).toStdString();
    return out;
}

// Releases and every other mouse event give nothing; the location is the press point in global
// screen coordinates.
std::optional<KeyEvent> mouseDownFromQt(const QMouseEvent& event) {
    if (event.type() != QEvent::MouseButtonPress) return std::nullopt;
    KeyEvent out;
    switch (event.button()) {
        case Qt::LeftButton:
            out.type = EventType::leftMouseDown;
            break;
        case Qt::RightButton:
            out.type = EventType::rightMouseDown;
            break;
        default:
            out.type = EventType::otherMouseDown;
            break;
    }
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    const QPointF global = event.globalPosition();
    out.location = {global.x(), global.y()};
    return out;
}

}  // namespace corvane
