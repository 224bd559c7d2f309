/*
 * Implements the X11 accessibility backend over two private X connections: main_, used by the
 * calling thread for trust, the active window, focus hints and activation, and selection_, opened
 * lazily under selectionMutex_ for reading selected text. copyAttributeValue maps elements onto
 * windows, where handle 0 is the application and any nonzero handle a window. Every window answer
 * first checks that the window still belongs to the element's process. Selected text comes from
 * PRIMARY, converted on the selection link's hidden requestor window, for xterm-family windows;
 * any other window's text comes from the AT-SPI reader. Extension probes are cached on each link.
 */
#include "platform/desktop/x11_accessibility.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "platform/desktop/x11_private_connection.h"
#include "platform/desktop/x11_window_process.h"
#include "platform/desktop/xtest_key_events.h"

namespace corvane {

namespace {

// ISO 8859-1 (the STRING target) to UTF-8.
std::string latin1ToUtf8(const Bytes& bytes) {
    std::string out;
    for (std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            // Latin-1 code points are U+0000 to U+00FF, so each byte from 0x80 takes two UTF-8
            // bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

}  // namespace

X11Accessibility::X11Accessibility() {
    main_.x = std::make_unique<X11PrivateConnection>();
    // The requestor window is made only on an open connection; otherwise requestor stays None,
    // which primarySelectionText and activateWindow check before using it.
    if (main_.x->isOpen()) main_.requestor = main_.x->createHiddenWindow();
}

X11Accessibility::~X11Accessibility() {
    if (main_.requestor != None) XDestroyWindow(main_.x->display(), main_.requestor);
    // The mutex makes a read under way on another thread finish before its window is destroyed;
    // selection_.x is null when no read ever happened.
    std::lock_guard lock(selectionMutex_);
    if (selection_.x && selection_.requestor != None)
        XDestroyWindow(selection_.x->display(), selection_.requestor);
}

bool X11Accessibility::hasXTest(Link& link) {
    if (!link.x->isOpen()) return false;
    // The query is sent once per link and its answer cached; a closed connection answers false
    // without caching anything.
    if (!link.hasXTest) {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        link.hasXTest =
            XTestQueryExtension(link.x->display(), &eventBase, &errorBase, &major, &minor) == True;
    }
    return *link.hasXTest;
}

bool X11Accessibility::isProcessTrusted() {
    // Trust is judged on the main thread's link only.
    return hasXTest(main_);
}

std::optional<unsigned long> X11Accessibility::activeWindow() {
    auto active = main_.x->readProperty(main_.x->root(), main_.x->atom("_NET_ACTIVE_WINDOW"));
    // An absent property, an empty value and None, meaning no window is active, all give nullopt.
    if (!active || active->values().empty() || active->values().front() == None) return std::nullopt;
    return active->values().front();
}

std::optional<std::int32_t> X11Accessibility::windowPid(unsigned long window) {
    return x11WindowProcess(*main_.x, window);
}

// The process of the client that made the window, as the server knows it. Selection owners are often
// hidden helper windows that carry no _NET_WM_PID.
std::optional<std::int32_t> X11Accessibility::clientPid(Link& link, unsigned long window) {
    // XRes asks the server for the owning client's pid, which works for helper windows as well;
    // its probe is cached per link. The first positive pid among the returned ids is taken, and
    // the ids are freed before returning. When XRes is missing, fails or yields no pid, the
    // window's own process lookup is the fallback.
    X11PrivateConnection& x = *link.x;
    if (!link.hasXRes) {
        int eventBase = 0, errorBase = 0;
        link.hasXRes = XResQueryExtension(x.display(), &eventBase, &errorBase) == True;
    }
    if (*link.hasXRes) {
        XResClientIdSpec idSpec{window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        if (XResQueryClientIds(x.display(), 1, &idSpec, &count, &values) == Success) {
            std::optional<std::int32_t> pid;
            for (long i = 0; i < count && !pid; ++i)
                if (pid_t p = XResGetClientPid(&values[i]); p > 0) pid = static_cast<std::int32_t>(p);
            XResClientIdsDestroy(count, values);
            if (pid) return pid;
        }
    }
    return x11WindowProcess(x, window);
}

bool X11Accessibility::takesKeyboardInput(unsigned long window) {
    bool input = true;  // a window without hints is given the focus by convention
    if (XWMHints* hints = XGetWMHints(main_.x->display(), window)) {
        // The window refuses input only when its hints set InputHint with input False.
        if (hints->flags & InputHint) input = hints->input != False;
        XFree(hints);
    }
    if (input) return true;
    // A window that takes the focus itself when asked to.
    Atom* protocols = nullptr;
    int count = 0;
    bool takeFocus = false;
    // Under the ICCCM, a window that refuses input still takes the focus if it lists
    // WM_TAKE_FOCUS. XGetWMProtocols returns 0 when the property is missing, and the answer then
    // stays false.
    if (XGetWMProtocols(main_.x->display(), window, &protocols, &count) != 0) {
        takeFocus =
            std::find(protocols, protocols + count, main_.x->atom("WM_TAKE_FOCUS")) != protocols + count;
        XFree(protocols);
    }
    return takeFocus;
}

std::optional<std::string> X11Accessibility::convertPrimary(Link& link, unsigned long target) {
    X11PrivateConnection& x = *link.x;
    const Atom property = x.atom("CORVANE_PRIMARY");
    // Cleared first, so that a value left from an earlier conversion cannot be read as this
    // answer.
    XDeleteProperty(x.display(), link.requestor, property);
    XConvertSelection(x.display(), XA_PRIMARY, target, property, link.requestor, CurrentTime);
    XEvent event;
    const auto deadline = std::chrono::steady_clock::now() + kSelectionTimeout;
    const Window requestor = link.requestor;
    if (!x.waitForEvent(
            event,
            [requestor](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == requestor &&
                       e.xselection.selection == XA_PRIMARY;
            },
            deadline))
        return std::nullopt;
    // A property of None means the owner refused this target; primarySelectionText then tries
    // STRING.
    if (event.xselection.property == None) return std::nullopt;
    auto value = x.readProperty(link.requestor, property, true);
    // Selections large enough to need INCR transfers are not worth a blocking wait here.
    if (!value || value->format != 8 || value->type == x.atom("INCR")) return std::nullopt;
    if (value->type == XA_STRING) return latin1ToUtf8(value->data);
    // Any other 8-bit type is returned byte for byte.
    return std::string(value->data.begin(), value->data.end());
}

std::optional<std::string> X11Accessibility::primarySelectionText(Link& link, std::int32_t ownerPid) {
    if (link.requestor == None) return std::nullopt;
    const Window owner = XGetSelectionOwner(link.x->display(), XA_PRIMARY);
    // PRIMARY is read only when its owner's client pid equals ownerPid, so that another
    // application's leftover selection is never returned.
    if (owner == None || clientPid(link, owner) != ownerPid) return std::nullopt;
    // UTF8_STRING is asked first. On any failure, a timeout included, a second conversion to
    // STRING follows, so a silent owner can hold the call for twice kSelectionTimeout, 1 s in all.
    if (auto text = convertPrimary(link, link.x->atom("UTF8_STRING"))) return text;
    return convertPrimary(link, XA_STRING);
}

std::optional<AccessibilityValue> X11Accessibility::copyAttributeValue(const AccessibilityElement& element,
                                                                       AccessibilityAttribute attribute) {
    if (!isProcessTrusted()) return std::nullopt;
    const std::int32_t pid = element.processIdentifier;
    // Handle 0 is the application element. Its only answer is focusedElement: the active window,
    // when that window belongs to pid.
    if (element.handle == 0) {
        if (attribute == AccessibilityAttribute::focusedElement) {
            auto window = activeWindow();
            if (window && windowPid(*window) == pid) return AccessibilityElement{pid, *window};
        }
        return std::nullopt;
    }
    const auto window = static_cast<Window>(element.handle);
    // A window that is gone, or now belongs to another process, answers nothing.
    if (windowPid(window) != pid) return std::nullopt;
    // editable is returned as a number, 1.0 or 0.0.
    if (attribute == AccessibilityAttribute::editable) return takesKeyboardInput(window) ? 1.0 : 0.0;
    // A window's parent is its application element, which has handle 0.
    if (attribute == AccessibilityAttribute::parent) return AccessibilityElement{pid, 0};
    if (attribute == AccessibilityAttribute::selectedText) {
        // Read where the selection reads are, never on this thread's connection.
        if (auto selected = readSelectedText(element)) return std::move(selected->text);
    }
    return std::nullopt;
}

std::optional<SelectedText> X11Accessibility::readSelectedText(const AccessibilityElement& element) {
    if (element.handle == 0) return std::nullopt;
    const std::int32_t pid = element.processIdentifier;
    const auto window = static_cast<Window>(element.handle);
    // The mutex guards selection_ both for its lazy opening and for the whole read, conversion
    // waits included.
    std::lock_guard lock(selectionMutex_);
    // Opened once only. A connection that fails to open stays in place, and hasXTest then answers
    // false for every later read.
    if (!selection_.x) {
        selection_.x = std::make_unique<X11PrivateConnection>();
        if (selection_.x->isOpen()) selection_.requestor = selection_.x->createHiddenWindow();
    }
    // Trusted as isProcessTrusted tells it, asked on this connection: the main thread's is its own.
    if (!hasXTest(selection_)) return std::nullopt;
    // A window that is gone, or now belongs to another process, answers nothing.
    if (x11WindowProcess(*selection_.x, window) != pid) return std::nullopt;
    // An xterm-family window never falls back to AT-SPI: when it yields no PRIMARY text, the
    // result is nullopt.
    if (isXtermFamilyWindow(selection_, window)) {
        if (auto text = primarySelectionText(selection_, pid))
            return SelectedText{std::move(*text), SelectedTextSource::primarySelection};
        return std::nullopt;
    }
    // Exposed with nothing selected reads as the empty text: no selection.
    if (auto text = atspi_.focusedSelection(pid))
        return SelectedText{std::move(*text), SelectedTextSource::accessibility};
    return std::nullopt;
}

SelectedTextSource X11Accessibility::selectedTextSource(const AccessibilityElement& element) {
    const auto window = static_cast<Window>(element.handle);
    // Checked on main_ without the selection mutex. Any failed check, a closed connection or a
    // window of another process among them, reports accessibility.
    if (element.handle != 0 && main_.x->isOpen() && windowPid(window) == element.processIdentifier &&
        isXtermFamilyWindow(main_, window))
        return SelectedTextSource::primarySelection;
    return SelectedTextSource::accessibility;
}

bool X11Accessibility::isXtermFamilyWindow(Link& link, unsigned long window) {
    XClassHint hint{};
    // XGetClassHint returns 0 when the window has no WM_CLASS. A missing name or class is passed
    // on as empty, and each string present is freed with XFree, since Xlib allocated it.
    if (XGetClassHint(link.x->display(), static_cast<Window>(window), &hint) == 0) return false;
    const bool xterm = XTestKeyEvents::windowKindOfClass(hint.res_name ? hint.res_name : "",
                                                         hint.res_class ? hint.res_class : "") ==
                       XTestKeyEvents::WindowKind::xtermFamily;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return xterm;
}

bool X11Accessibility::activateWindow(unsigned long window) {
    XEvent event{};
    // A _NET_ACTIVE_WINDOW client message is sent to the root with the substructure masks, as EWMH
    // asks, so that the window manager handles it.
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = main_.x->atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source indication: the user's explicit choice
    // The server's time: a window manager that prevents focus stealing refuses CurrentTime.
    std::optional<Time> time;
    // serverTime waits up to 500 ms on the requestor window. Without a requestor, or without an
    // answer, CurrentTime is sent.
    if (main_.requestor != None)
        time = main_.x->serverTime(main_.requestor,
                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
    event.xclient.data.l[1] = static_cast<long>(time.value_or(CurrentTime));
    XSendEvent(main_.x->display(), main_.x->root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(main_.x->display());
    // The window manager's decision is not awaited, so this answers true whenever a message was
    // sent.
    return true;
}

bool X11Accessibility::setAttributeValue(const AccessibilityElement& element,
                                         AccessibilityAttribute attribute, const AccessibilityValue& value) {
    if (!isProcessTrusted()) return false;
    std::optional<AccessibilityElement> target;
    // Only two requests find a target: focusedElement on the application, whose value must be a
    // nonzero window of the same pid, and focused with a nonzero number on a window.
    if (element.handle == 0 && attribute == AccessibilityAttribute::focusedElement) {
        if (const auto* window = std::get_if<AccessibilityElement>(&value);
            window && window->handle != 0 && window->processIdentifier == element.processIdentifier)
            target = *window;
    } else if (element.handle != 0 && attribute == AccessibilityAttribute::focused) {
        if (const auto* flag = std::get_if<double>(&value); flag && *flag != 0) target = element;
    }
    // A window that is gone, or now belongs to another process, takes nothing.
    if (!target || windowPid(static_cast<Window>(target->handle)) != target->processIdentifier) return false;
    return activateWindow(target->handle);
}

bool X11Accessibility::isDesktopComponent(const RunningApplication& application) {
    if (!main_.x->isOpen() || application.windowId == 0) return false;
    // _NET_WM_WINDOW_TYPE may list several types, and any dock or desktop entry counts. A window
    // without the property is not a desktop component.
    auto types = main_.x->readProperty(static_cast<Window>(application.windowId),
                                       main_.x->atom("_NET_WM_WINDOW_TYPE"));
    if (!types) return false;
    const unsigned long dock = main_.x->atom("_NET_WM_WINDOW_TYPE_DOCK");
    const unsigned long desktop = main_.x->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    for (unsigned long type : types->values())
        if (type == dock || type == desktop) return true;
    return false;
}

}  // namespace corvane
