// Global hot keys on X11: passive key grabs on the root window of a private connection served by the
// main loop. A combination is grabbed by physical key with every Caps Lock / Num Lock variant; the
// keyboard grab a press starts is ended at once, so what the hot key does (a paste, a menu) gets the
// keyboard while the keys are still held, and key repeat does not fire it again.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/hot_keys.h"

// Xlib's event, named without bringing Xlib's macros into this header.
union _XEvent;

namespace corvane {

class X11HotKeys : public QObject, public HotKeys {
    Q_OBJECT
  public:
    X11HotKeys();
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    // Whether the X server could be reached.
    bool isAvailable() const;

    void installHandler(Handler handler) override;
    // Fails with the X error code of the first refused variant (10, BadAccess: another client holds
    // it); the variants granted before it are released again.
    HotKeyRegistration registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                      HotKeyIdentifier identifier) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void setSuspended(bool suspended) override;

    // How many key-repeat presses of a held hot key were passed over (diagnostics).
    std::size_t repeatsIgnored() const { return repeatsIgnored_; }

  private:
    struct State;

    void handle(_XEvent& event);
    void dispatch(unsigned int keycode, unsigned int state);

    Handler handler_;
    std::unique_ptr<State> state_;
    std::size_t repeatsIgnored_ = 0;
};

}  // namespace corvane
