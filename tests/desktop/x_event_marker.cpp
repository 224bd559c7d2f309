#include "x_event_marker.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>

#include "wait_until.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::testing {

bool waitForEarlierXEvents() {
    // A client of our own takes PRIMARY. The server tells Qt of the new owner after everything it sent
    // Qt before, and Qt reads its X events in order, so the clipboard's change signal marks the point.
    bool marked = false;
    QObject context;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &context,
                     [&](QClipboard::Mode mode) { marked = marked || mode == QClipboard::Selection; });
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
    XSync(display, False);
    const bool arrived = waitUntil([&] { return marked; });
    // Input events are handed to the widgets after the X events of a turn are read: one more turn.
    QCoreApplication::processEvents();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return arrived;
}

}  // namespace corvane::testing
