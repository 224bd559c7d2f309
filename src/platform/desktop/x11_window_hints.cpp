#include "platform/desktop/x11_window_hints.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane {

void makeWindowSticky(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr || window == nullptr) return;
    const auto id = static_cast<Window>(window->winId());
    const Atom wmDesktop = XInternAtom(display, "_NET_WM_DESKTOP", False);
    const Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    const Window root = DefaultRootWindow(display);
    // A mapped window asks the window manager by client message; the property covers managers that
    // read it, and a window not yet managed.
    const unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(display, id, wmDesktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    auto send = [&](Atom type, long a, long b, long c) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = a;
        event.xclient.data.l[1] = b;
        event.xclient.data.l[2] = c;
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    send(wmDesktop, static_cast<long>(allDesktops), 1, 0);
    send(wmState, 1 /* add */, static_cast<long>(sticky), static_cast<long>(above));
    XFlush(display);
}

}  // namespace corvane
