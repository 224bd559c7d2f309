#include "held_click.h"

#include "wait_until.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace corvane::testing {

bool heldClick(int button, std::chrono::milliseconds hold) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const auto buttonNumber = static_cast<unsigned int>(button);
    XTestFakeButtonEvent(display, buttonNumber, True, CurrentTime);
    XSync(display, False);
    // The deliberate hold of a person's click: nothing to wait for, the pause is the point.
    waitUntil([] { return false; }, hold);
    XTestFakeButtonEvent(display, buttonNumber, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool heldClickOnceSeen(int button, std::chrono::milliseconds hold, const std::function<bool()>& pressSeen) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const auto buttonNumber = static_cast<unsigned int>(button);
    XTestFakeButtonEvent(display, buttonNumber, True, CurrentTime);
    XSync(display, False);
    const bool seen = waitUntil(pressSeen);
    // The deliberate hold of a person's click: nothing to wait for, the pause is the point.
    if (seen) waitUntil([] { return false; }, hold);
    XTestFakeButtonEvent(display, buttonNumber, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return seen;
}

}  // namespace corvane::testing
