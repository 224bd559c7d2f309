#include "corvane_windows.h"

#include <poll.h>

#include <chrono>
#include <set>
#include <string>

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvane::testing {
namespace {

// A window can go away between listing and reading it; that only means it is not the one sought.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// corvane's windows carry the class "Corvane" whatever the executable's name (the instance name).
bool hasCorvaneClass(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) return false;
    const bool ours = hint.res_class != nullptr && std::string(hint.res_class) == "Corvane";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return ours;
}

// The windows the window manager manages (its client list), in no order.
std::set<Window> managedWindows(Display* display) {
    std::set<Window> managed;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32) {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            managed.insert(windows, windows + count);
        }
        XFree(data);
    }
    return managed;
}

// The first window of corvane nested in another client's window below `window`, `depth` levels down from the
// root. corvane's own windows that a window manager framed sit at that depth as well; they are its clients,
// the icon embedded in the tray host is not.
std::optional<Window> findIconWindow(Display* display, Window window, int depth,
                                     const std::set<Window>& managed) {
    const bool corvane = depth >= 1 && hasCorvaneClass(display, window);
    if (corvane && managed.count(window) != 0) return std::nullopt;
    if (corvane && depth >= 2) return window;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (depth > 4 || XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findIconWindow(display, children[i], depth + 1, managed);
    if (children != nullptr) XFree(children);
    return found;
}

// The centre of corvane's tray icon: its window sits inside the tray host, never at the top level. An
// icon in a panel the window manager unmapped is nowhere to be seen or clicked.
std::optional<QPoint> trayIconCentreOn(Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::optional<Window> icon = findIconWindow(display, root, 0, managedWindows(display));
    if (!icon) return std::nullopt;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, *icon, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates(display, *icon, root, 0, 0, &x, &y, &unused);
    return QPoint(x + attributes.width / 2, y + attributes.height / 2);
}

// The append confirmation floats above the others the way a menu does, but is none.
bool isAppendConfirmation(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
    const bool confirmation = std::string(name) == "Corvane append confirmation";
    XFree(name);
    return confirmation;
}

// A popup menu of corvane's: a mapped top-level window of its own that the window manager leaves alone
// (override-redirect), as menus are, other than the append confirmation.
bool isMenuWindow(Display* display, Window window, const XWindowAttributes& attributes) {
    return attributes.map_state == IsViewable && attributes.override_redirect && attributes.width > 50 &&
           hasCorvaneClass(display, window) && !isAppendConfirmation(display, window);
}

std::vector<QRect> menuFramesOn(Display* display) {
    Window rootReturn = 0, parent = 0, *topLevels = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &topLevels, &count) == 0)
        return {};
    std::vector<QRect> frames;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, topLevels[i], &attributes) != 0 &&
            isMenuWindow(display, topLevels[i], attributes))
            frames.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (topLevels != nullptr) XFree(topLevels);
    return frames;
}

bool menuIsOpenOn(Display* display) {
    return !menuFramesOn(display).empty();
}

// The tray host's panel: a top-level window named "panel".
void putTrayHostPanelBackOn(Display* display) {
    Window rootReturn = 0, parent = 0, *topLevels = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &topLevels, &count) == 0)
        return;
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, topLevels[i], &name) == 0 || name == nullptr) continue;
        const bool panel = std::string(name) == "panel";
        XFree(name);
        if (!panel) continue;
        XMoveWindow(display, topLevels[i], 0, 0);
        XMapWindow(display, topLevels[i]);
    }
    if (topLevels != nullptr) XFree(topLevels);
}

// Whether a window lists _NET_WM_PING among the protocols it takes: Qt answers it for each of its windows.
bool answersPing(Display* display, Window window) {
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    bool answers = false;
    for (int i = 0; i < count; ++i) answers = answers || protocols[i] == ping;
    XFree(protocols);
    return answers;
}

// One of corvane's windows that answers a ping: its tray icon, else a top-level window of its own.
std::optional<Window> pingableWindow(Display* display) {
    const Window root = DefaultRootWindow(display);
    if (auto icon = findIconWindow(display, root, 0, managedWindows(display));
        icon && answersPing(display, *icon))
        return icon;
    Window rootReturn = 0, parent = 0, *topLevels = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &topLevels, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        if (hasCorvaneClass(display, topLevels[i]) && answersPing(display, topLevels[i]))
            found = topLevels[i];
    if (topLevels != nullptr) XFree(topLevels);
    return found;
}

// Pings `window` and waits for its answer, which its client sends back to the root window.
bool pingAnswered(Display* display, Window window, long cookie, std::chrono::steady_clock::time_point until) {
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window);
    event.xclient.data.l[3] = cookie;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    while (std::chrono::steady_clock::now() < until) {
        while (XPending(display) > 0) {
            XEvent answer{};
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.window == root &&
                answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[3] == cookie)
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return false;
}

template <typename Result, typename Read>
Result withDisplay(Result nothing, Read read) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nothing;
    auto* previous = XSetErrorHandler(ignoreErrors);
    Result result = read(display);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return result;
}

}  // namespace

std::optional<QPoint> corvaneTrayIconCentre() {
    return withDisplay<std::optional<QPoint>>(std::nullopt, trayIconCentreOn);
}

bool isCorvaneMenuWindow(unsigned long window) {
    return withDisplay(false, [window](Display* display) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               isMenuWindow(display, window, attributes);
    });
}

bool corvaneMenuIsOpen() {
    return withDisplay(false, menuIsOpenOn);
}

std::vector<QRect> corvaneMenuFrames() {
    return withDisplay(std::vector<QRect>{}, menuFramesOn);
}

bool waitForCorvaneToHandleEarlierXEvents() {
    return withDisplay(false, [](Display* display) {
        const auto window = pingableWindow(display);
        if (!window) return false;
        // Qt sends its answer to the root for the clients that select its structure's notices there.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // corvane reads its X events in order: the first answer comes after it took every event the server
        // sent it before; the second, asked for once the first came back, after the turn that handled them
        // had done its work (what a click or key did is on the server by then).
        return pingAnswered(display, *window, 1, until) && pingAnswered(display, *window, 2, until);
    });
}

void putTrayHostPanelBack() {
    withDisplay(0, [](Display* display) {
        putTrayHostPanelBackOn(display);
        return 0;
    });
}

}  // namespace corvane::testing
