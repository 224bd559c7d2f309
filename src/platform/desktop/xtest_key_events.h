// Key events through XTest: the chord is typed into the focused window as if on the keyboard. Terminal
// emulators take Ctrl+Shift+C and Ctrl+Shift+V (their Ctrl+C interrupts the running program); every
// other window takes Ctrl+C and Ctrl+V. Modifier keys the user holds are lifted for the chord and pressed
// again afterwards, so the chord arrives with no other modifier.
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

    // False without an X server or without XTest.
    bool postChord(StandardChord chord) override;

    // Whether a window of this WM_CLASS (instance and class part, any letter case) is a terminal emulator.
    static bool isTerminalWindowClass(std::string_view instance, std::string_view className);

  private:
    bool focusedWindowIsTerminal();

    std::unique_ptr<X11PrivateConnection> x_;
};

}  // namespace corvane
