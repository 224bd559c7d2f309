/*
 * Asks the X server, over the display Qt already opened, whether the default screen's
 * compositing-manager selection has an owner.
 */
#include "platform/desktop/x11_compositor.h"

#include <QGuiApplication>
#include <string>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace corvane {

bool isCompositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    // Screen 0 gives _NET_WM_CM_S0; XInternAtom with False creates the atom when missing.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != 0;
}

}  // namespace corvane
