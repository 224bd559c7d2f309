// What the benchmarks that open the real application's menus share: a connection of this process that
// clicks and types through XTest and hears corvane's menu windows map and unmap. Include it last: it
// brings in Xlib, whose macros must not meet the Qt headers.
#pragma once

#include <poll.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app_bench_support.h"
#include "corvane_windows.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane::bench {

inline int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// This process's own connection: it clicks and types through XTest and hears every window that maps or
// unmaps at the top level (override-redirect ones too) through SubstructureNotify on the root.
class MenuObserver {
  public:
    MenuObserver() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        XSetErrorHandler(ignoreXErrors);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MenuObserver() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    MenuObserver(const MenuObserver&) = delete;
    MenuObserver& operator=(const MenuObserver&) = delete;

    bool connected() const { return display_ != nullptr; }

    void drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // Presses and releases the first button at `x`, `y` (the pointer moved there first); the time the
    // press went out. The two go out back to back, not held as the tests' clicks are: the panel opens at
    // the release and the status menu at the press, so both openings are timed from the same moment.
    Clock::time_point click(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        const auto pressed = Clock::now();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        return pressed;
    }

    // Moves the pointer to `x`, `y` and presses Super+Shift+V there; the time the chord went out.
    Clock::time_point pressOpenMenuHotKey(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        const KeyCode super = XKeysymToKeycode(display_, XK_Super_L);
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        const KeyCode v = XKeysymToKeycode(display_, XK_v);
        const auto pressed = Clock::now();
        XTestFakeKeyEvent(display_, super, True, CurrentTime);
        XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, v, True, CurrentTime);
        XTestFakeKeyEvent(display_, v, False, CurrentTime);
        XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        XTestFakeKeyEvent(display_, super, False, CurrentTime);
        XFlush(display_);
        return pressed;
    }

    // The time Escape went out.
    Clock::time_point pressEscape() {
        const KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
        const auto pressed = Clock::now();
        XTestFakeKeyEvent(display_, escape, True, CurrentTime);
        XTestFakeKeyEvent(display_, escape, False, CurrentTime);
        XFlush(display_);
        return pressed;
    }

    // How many of corvane's menu windows mapped since the last call (or the last drain).
    int menuWindowsMapped() {
        XSync(display_, False);
        int mapped = 0;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (isMenuMap(event)) ++mapped;
        }
        return mapped;
    }

    // The next top-level window of corvane's that maps as a menu does, and when this process heard of it;
    // nothing after `limit` seconds.
    std::optional<std::pair<Window, Clock::time_point>> waitForMenuMap(double limit) {
        return waitForEvent(limit, [](const XEvent& event) { return isMenuMap(event); });
    }

    // When this process heard `window` unmap; nothing after `limit` seconds.
    std::optional<Clock::time_point> waitForUnmap(Window window, double limit) {
        auto heard = waitForEvent(limit, [&](const XEvent& event) {
            return event.type == UnmapNotify && event.xunmap.window == window;
        });
        if (!heard) return std::nullopt;
        return heard->second;
    }

  private:
    static bool isMenuMap(const XEvent& event) {
        return event.type == MapNotify && event.xmap.override_redirect &&
               corvane::testing::isCorvaneMenuWindow(event.xmap.window);
    }

    template <class Matches>
    std::optional<std::pair<Window, Clock::time_point>> waitForEvent(double limit, Matches matches) {
        const auto start = Clock::now();
        while (true) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                const auto heard = Clock::now();
                if (matches(event))
                    return std::make_pair(event.type == MapNotify ? event.xmap.window : event.xunmap.window,
                                          heard);
            }
            const double left = limit - secondsSince(start);
            if (left <= 0) return std::nullopt;
            pollfd in{ConnectionNumber(display_), POLLIN, 0};
            poll(&in, 1, static_cast<int>(std::min(left, 0.1) * 1000) + 1);
        }
    }

    Display* display_;
};

}  // namespace corvane::bench
