// corvane_selection_reader PID: prints what the focused object of that process's application has
// selected, asked over the accessibility bus (AT-SPI) with plain method calls. Corvane runs it once per
// read and gives up on it after a bound, so that an application that does not answer never stops
// Corvane's main loop, and each read finds the bus the session has now (one started after Corvane too).
//
// No accessibility library is used: one that keeps a cache follows the bus's notices while it waits for
// an answer, and in the handling of one (a child added to a GTK window) asks the application again on the
// connection it is dispatching, which waits for itself for good. Here nothing listens to notices: each
// question is one call with its own time-out.
//
// Exit codes: 0, the focused object's text is exposed and its selection (several joined by line feeds,
// empty when nothing is selected) is on standard output; 1, no such object is exposed; 2, no bus;
// 64, a bad argument.
#include <gio/gio.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How long one call may take before the application counts as not answering.
constexpr int kCallTimeoutMilliseconds = 400;
// Bounds of the search for the focused object: a deep or crowded tree is not walked to its end.
constexpr int kMaxDepth = 24;
constexpr int kMaxVisited = 4000;

// The accessibility protocol's state numbers (bits of the two words GetState answers).
constexpr unsigned kStateFocused = 12;
constexpr unsigned kStateShowing = 25;
constexpr unsigned kStateManagesDescendants = 31;

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kText = "org.a11y.atspi.Text";

enum Exit { exposed = 0, notExposed = 1, noBus = 2, badArgument = 64 };

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct ObjectUnref {
    void operator()(gpointer o) const { g_object_unref(o); }
};
using Connection = std::unique_ptr<GDBusConnection, ObjectUnref>;

// An object on the bus: the connection that serves it and its path.
struct Object {
    std::string bus;
    std::string path;
};

// One call; its reply, or nothing when it failed or took too long. Never starts a service.
Variant call(GDBusConnection* connection, const Object& object, const char* interface, const char* method,
             GVariant* parameters, const char* replyType) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, object.bus.c_str(), object.path.c_str(), interface, method, parameters,
        replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kCallTimeoutMilliseconds, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return Variant(reply);
}

// The accessibility bus's address noted on the X root by the bus's launcher.
std::optional<std::string> addressOnTheXRoot() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<std::string> address;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "AT_SPI_BUS", True);
    if (property != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_STRING && format == 8 && count > 0)
            address = std::string(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    XCloseDisplay(display);
    return address;
}

// The address of the session's accessibility bus: from the environment, else from the launcher on the
// session bus (which is not started for us), else from the X root.
std::optional<std::string> accessibilityBusAddress() {
    if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"); set != nullptr && *set != '\0') return set;
    GError* error = nullptr;
    Connection session(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (error != nullptr) g_error_free(error);
    if (session) {
        Variant reply = call(session.get(), {"org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus", "GetAddress",
                             nullptr, "(s)");
        if (reply) {
            const gchar* address = nullptr;
            g_variant_get(reply.get(), "(&s)", &address);
            if (address != nullptr && *address != '\0') return std::string(address);
        }
    }
    return addressOnTheXRoot();
}

Connection connect(const std::string& address) {
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return Connection(connection);
}

std::vector<Object> children(GDBusConnection* bus, const Object& object) {
    std::vector<Object> found;
    Variant reply = call(bus, object, kAccessible, "GetChildren", nullptr, "(a(so))");
    if (!reply) return found;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(a(so))", &iter);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(iter, "(&s&o)", &name, &path)) {
        found.push_back({name, path});
        if (found.size() > static_cast<std::size_t>(kMaxVisited)) break;
    }
    g_variant_iter_free(iter);
    return found;
}

// The object's states as the bits of two words; nothing when it does not answer.
std::optional<std::uint64_t> states(GDBusConnection* bus, const Object& object) {
    Variant reply = call(bus, object, kAccessible, "GetState", nullptr, "(au)");
    if (!reply) return std::nullopt;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(au)", &iter);
    std::uint64_t bits = 0;
    guint32 word = 0;
    for (unsigned index = 0; index < 2 && g_variant_iter_next(iter, "u", &word); ++index)
        bits |= std::uint64_t(word) << (32 * index);
    g_variant_iter_free(iter);
    return bits;
}

bool has(std::uint64_t bits, unsigned state) {
    return (bits >> state) & 1u;
}

// The first object with the keyboard focus under `object` (depth first), within the bounds.
std::optional<Object> findFocused(GDBusConnection* bus, const Object& object, int depth, int& visited) {
    if (++visited > kMaxVisited || depth > kMaxDepth) return std::nullopt;
    const auto own = states(bus, object);
    if (depth > 0) {
        if (!own) return std::nullopt;
        if (has(*own, kStateFocused)) return object;
        // Hidden parts of a window (other tabs, closed menus) hold no focus worth reading; an object that
        // manages its descendants (a long list) would hand out a child for each row.
        if (!has(*own, kStateShowing) || has(*own, kStateManagesDescendants)) return std::nullopt;
    }
    for (const auto& child : children(bus, object))
        if (auto found = findFocused(bus, child, depth + 1, visited)) return found;
    return std::nullopt;
}

// The selection of the focused object's text, or nothing when that text is not exposed.
std::optional<std::string> selectionOf(GDBusConnection* bus, const Object& focused) {
    Variant count = call(bus, focused, kText, "GetNSelections", nullptr, "(i)");
    if (!count) return std::nullopt;
    gint selections = 0;
    g_variant_get(count.get(), "(i)", &selections);
    std::string selected;
    for (gint s = 0; s < selections && s < 64; ++s) {
        Variant range = call(bus, focused, kText, "GetSelection", g_variant_new("(i)", s), "(ii)");
        if (!range) return std::nullopt;
        gint start = 0, end = 0;
        g_variant_get(range.get(), "(ii)", &start, &end);
        if (end <= start) continue;
        Variant text = call(bus, focused, kText, "GetText", g_variant_new("(ii)", start, end), "(s)");
        if (!text) return std::nullopt;
        const gchar* part = nullptr;
        g_variant_get(text.get(), "(&s)", &part);
        if (!selected.empty()) selected += '\n';
        selected += part != nullptr ? part : "";
    }
    return selected;
}

int read(guint32 processIdentifier) {
    const auto address = accessibilityBusAddress();
    if (!address) return noBus;
    Connection bus = connect(*address);
    if (!bus) return noBus;
    const Object desktop{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    for (const auto& application : children(bus.get(), desktop)) {
        Variant pid =
            call(bus.get(), {"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                 "GetConnectionUnixProcessID", g_variant_new("(s)", application.bus.c_str()), "(u)");
        if (!pid) continue;
        guint32 owner = 0;
        g_variant_get(pid.get(), "(u)", &owner);
        if (owner != processIdentifier) continue;
        int visited = 0;
        const auto focused = findFocused(bus.get(), application, 0, visited);
        if (!focused) continue;
        const auto selected = selectionOf(bus.get(), *focused);
        if (!selected) return notExposed;
        for (std::size_t at = 0; at < selected->size();) {
            const ssize_t n = ::write(STDOUT_FILENO, selected->data() + at, selected->size() - at);
            if (n <= 0) return notExposed;
            at += static_cast<std::size_t>(n);
        }
        return exposed;
    }
    return notExposed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return badArgument;
    guint32 pid = 0;
    const char* end = argv[1] + std::strlen(argv[1]);
    const auto parsed = std::from_chars(argv[1], end, pid);
    if (parsed.ec != std::errc() || parsed.ptr != end || pid == 0) return badArgument;
    return read(pid);
}
