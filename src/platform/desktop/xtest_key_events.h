// Key events through XTest: the chord is typed into the focused window as if on the keyboard. Ordinary
// windows take Ctrl+C and Ctrl+V. Terminal emulators take Ctrl+Shift+V to paste and no copy chord at all
// (Ctrl+C, and in some Ctrl+Shift+C, interrupts the program in front). The xterm family takes no chord:
// there Ctrl+Shift+C is the interrupt character too and Ctrl+Shift+V a literal-next. Modifier keys the
// user holds are lifted for the chord, so it arrives with no other modifier, and afterwards pressed again
// only where a physical keyboard still holds them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/key_events.h"

namespace corvane {

class X11PrivateConnection;

class XTestKeyEvents : public KeyEvents {
  public:
    XTestKeyEvents();
    ~XTestKeyEvents() override;
    XTestKeyEvents(const XTestKeyEvents&) = delete;
    XTestKeyEvents& operator=(const XTestKeyEvents&) = delete;

    // Failed without an X server or without XTest.
    ChordResult postChord(StandardChord chord) override;
    // The key the chord would type is down in the server's keyboard state (any keyboard, this
    // program's synthetic one included): the server would drop the chord's press of it.
    bool isChordKeyDown(StandardChord chord) override;
    // The server's input focus is the window or one of its descendants.
    bool isKeyboardFocusIn(std::uint64_t window) override;
    // A window that takes input gets the X input focus set on it; one that asks for WM_TAKE_FOCUS also
    // gets that message, so it can move the focus on to its own focus child (a window that takes no
    // input but asks for the message gets only the message). Both carry the server's current time:
    // a request stamped CurrentTime is one a window manager or the client may refuse.
    bool giveKeyboardFocus(std::uint64_t window) override;

    enum class WindowKind { ordinary, terminal, xtermFamily };
    // The kind of a window of this WM_CLASS (instance and class part, any letter case).
    static WindowKind windowKindOfClass(std::string_view instance, std::string_view className);
    // Whether a window of this WM_CLASS is a terminal emulator (the xterm family included).
    static bool isTerminalWindowClass(std::string_view instance, std::string_view className) {
        return windowKindOfClass(instance, className) != WindowKind::ordinary;
    }

  private:
    WindowKind focusedWindowKind();

    std::unique_ptr<X11PrivateConnection> x_;
    unsigned long stampWindow_ = 0;  // reads the server's time
};

}  // namespace corvane
