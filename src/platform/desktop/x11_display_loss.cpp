#include "platform/desktop/x11_display_loss.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "base/log.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_LEAK_CHECKED 1
#endif
#endif
#ifdef CORVANE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace corvane {
namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<Display*>& ownDisplays() {
    static std::set<Display*> displays;
    return displays;
}
std::set<Display*>& lostDisplays() {
    static std::set<Display*> displays;
    return displays;
}
std::function<void()>& serverLostHandler() {
    static std::function<void()> handler;
    return handler;
}
bool serverLostReported = false;

std::map<Display*, int>& lastErrors() {
    static std::map<Display*, int> errors;
    return errors;
}

XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIOErrorHandler = nullptr;

bool isOwn(Display* display) {
    std::lock_guard lock(registryMutex());
    return ownDisplays().count(display) != 0;
}

// Errors on our own connections are expected (a requestor window that vanished mid-transfer) and ignored:
// the calls that failed report it themselves. Anybody else's go on to the handler installed before ours.
int errorHandlerSparingOwnConnections(Display* display, XErrorEvent* event) {
    if (isOwn(display)) {
        std::lock_guard lock(registryMutex());
        lastErrors()[display] = event->error_code;
        return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler(display, event) : 0;
}

// The process-wide I/O error handler runs before the per-connection one, and the default (and Qt's)
// exits. For our connections it returns, so that the connection's own handler below decides.
int ioErrorHandlerSparingOwnConnections(Display* display) {
    if (isOwn(display)) return 0;
    return previousIOErrorHandler != nullptr ? previousIOErrorHandler(display) : 0;
}

// Xlib marks the connection dead once this returns; every later call on it fails at once.
void onOwnConnectionLost(Display* display, void*) {
    std::function<void()> handler;
    {
        std::lock_guard lock(registryMutex());
        // Every private connection to that server is gone with it, though the others may not have
        // noticed yet: none of them is to be used through Xlib any more.
        const std::string server = DisplayString(display);
        for (Display* other : ownDisplays())
            if (server == DisplayString(other)) lostDisplays().insert(other);
        lostDisplays().insert(display);
        if (serverLostReported) return;
        serverLostReported = true;
        handler = serverLostHandler();
    }
    logError(logAreas::x11, "the connection to the X server was lost; shutting down");
    if (handler) handler();
}

void prepareXlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        previousErrorHandler = XSetErrorHandler(errorHandlerSparingOwnConnections);
        previousIOErrorHandler = XSetIOErrorHandler(ioErrorHandlerSparingOwnConnections);
    });
}

}  // namespace

Display* openPrivateDisplay() {
    prepareXlib();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    {
        std::lock_guard lock(registryMutex());
        ownDisplays().insert(display);
    }
    XSetIOErrorExitHandler(display, onOwnConnectionLost, nullptr);
    return display;
}

void closePrivateDisplay(Display* display) {
    if (display == nullptr) return;
    // A connection to a server known to be gone is left as it is: once Xlib's I/O error handling has
    // returned on it, its lock is not to be trusted, and XCloseDisplay can wait on it for ever (holding
    // up the quit, and the instance lock with it). Still registered while closing otherwise: the final
    // round trip may be what finds the server gone.
    if (!isPrivateDisplayLost(display)) {
        XCloseDisplay(display);
    } else {
#ifdef CORVANE_LEAK_CHECKED
        // Kept on purpose: the leak check of the sanitizer build is told so, for it and all it holds.
        __lsan_ignore_object(display);
#endif
    }
    std::lock_guard lock(registryMutex());
    ownDisplays().erase(display);
    lostDisplays().erase(display);
    lastErrors().erase(display);
}

int takePrivateDisplayError(Display* display) {
    std::lock_guard lock(registryMutex());
    auto it = lastErrors().find(display);
    if (it == lastErrors().end()) return 0;
    const int code = it->second;
    lastErrors().erase(it);
    return code;
}

bool isPrivateDisplayLost(Display* display) {
    std::lock_guard lock(registryMutex());
    return lostDisplays().count(display) != 0;
}

void setX11ServerLostHandler(std::function<void()> handler) {
    std::lock_guard lock(registryMutex());
    serverLostHandler() = std::move(handler);
}

}  // namespace corvane
