#include "platform/desktop/x11_private_connection.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/desktop/x11_display_loss.h"

namespace corvane {
namespace {

struct PredicateArg {
    const std::function<bool(const XEvent&)>* matches;
};

Bool matchEvent(Display*, XEvent* event, XPointer arg) {
    const auto* predicate = reinterpret_cast<PredicateArg*>(arg);
    return (*predicate->matches)(*event) ? True : False;
}

}  // namespace

X11PrivateConnection::X11PrivateConnection()
    : display_(openPrivateDisplay()), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

X11PrivateConnection::~X11PrivateConnection() {
    closePrivateDisplay(display_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

void X11PrivateConnection::interruptWaits() {
    interrupted_ = true;
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // Nothing to do when it fails: the wait then notices within its next second of polling.
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

bool X11PrivateConnection::isLost() const {
    return display_ != nullptr && isPrivateDisplayLost(display_);
}

Window X11PrivateConnection::root() const {
    return DefaultRootWindow(display_);
}

Atom X11PrivateConnection::atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
    Atom atom = XInternAtom(display_, name.c_str(), False);
    atoms_[name] = atom;
    names_[atom] = name;
    return atom;
}

std::string X11PrivateConnection::atomName(Atom atom) {
    return atomNames({atom}).front();
}

std::vector<std::string> X11PrivateConnection::atomNames(const std::vector<Atom>& atoms) {
    std::vector<std::string> out(atoms.size());
    std::vector<Atom> unknown;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (atoms[i] == None) continue;
        if (auto it = names_.find(atoms[i]); it != names_.end()) {
            out[i] = it->second;
        } else {
            unknown.push_back(atoms[i]);
        }
    }
    if (unknown.empty()) return out;
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    std::vector<char*> names(unknown.size(), nullptr);
    // XGetAtomNames fails as a whole when one atom is bad; ask one by one then.
    if (XGetAtomNames(display_, unknown.data(), static_cast<int>(unknown.size()), names.data()) == 0) {
        for (std::size_t i = 0; i < unknown.size(); ++i) {
            if (names[i] != nullptr) XFree(names[i]);
            names[i] = XGetAtomName(display_, unknown[i]);
        }
    }
    std::unordered_map<Atom, std::string> found;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (names[i] == nullptr) continue;
        found.emplace(unknown[i], names[i]);
        XFree(names[i]);
    }
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (auto it = found.find(atoms[i]); it != found.end()) out[i] = it->second;
    // Any client can make atoms of any name: the cache keeps names a type could have, and only so many
    // of them, the rest being asked for again when they come again.
    if (names_.size() + found.size() > kMostCachedNames) {
        names_.clear();
        atoms_.clear();
    }
    for (auto& [atom, name] : found) {
        if (name.size() > kLongestCachedName) continue;
        atoms_[name] = atom;
        names_[atom] = std::move(name);
    }
    return out;
}

Window X11PrivateConnection::createHiddenWindow() {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(display_, root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                         CWEventMask, &attributes);
}

bool X11PrivateConnection::waitForEvent(XEvent& out, const std::function<bool(const XEvent&)>& matches,
                                        X11Deadline deadline) {
    PredicateArg arg{&matches};
    for (;;) {
        // Checked before the queue is: an owner that never stops sending has its next event there at once.
        if (isLost() || interrupted_) return false;
        // XCheckIfEvent flushes our requests and moves everything readable into the queue first, so a
        // poll() afterwards only wakes for data that arrived since.
        if (XCheckIfEvent(display_, &out, matchEvent, reinterpret_cast<XPointer>(&arg))) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd fds[2]{{ConnectionNumber(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        int ready =
            poll(fds, wakeFd_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0) return false;
    }
}

std::vector<unsigned long> X11PrivateConnection::Property::values() const {
    std::vector<unsigned long> out;
    if (format != 32) return out;
    out.resize(data.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t value;
        std::memcpy(&value, data.data() + i * 4, 4);
        out[i] = value;
    }
    return out;
}

std::optional<X11PrivateConnection::Property> X11PrivateConnection::readProperty(Window window, Atom property,
                                                                                 bool deleteAfter) {
    std::string bytes;
    const auto read =
        appendProperty(window, property, deleteAfter, bytes, std::numeric_limits<std::size_t>::max());
    if (!read) return std::nullopt;
    return Property{read->type, read->format, Bytes(bytes.begin(), bytes.end())};
}

std::optional<X11PrivateConnection::Appended> X11PrivateConnection::appendProperty(
    Window window, Atom property, bool deleteAfter, std::string& into, std::size_t limit,
    std::vector<Value>* overflow) {
    Appended result;
    const std::size_t start = into.size();
    const std::size_t room = limit - std::min(limit, start);
    long offset = 0;  // in 32-bit units, as the protocol counts
    constexpr long kPieceLongs = 1L << 20;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* raw = nullptr;
        int status =
            XGetWindowProperty(display_, window, property, offset, kPieceLongs, deleteAfter ? True : False,
                               AnyPropertyType, &type, &format, &count, &after, &raw);
        if (status != Success) {
            into.resize(start);
            return std::nullopt;
        }
        if (type == None) {
            if (raw != nullptr) XFree(raw);
            return offset == 0 ? std::nullopt : std::optional<Appended>(result);
        }
        result.type = type;
        result.format = format;
        const std::size_t unit = format == 8 ? 1 : format == 16 ? 2 : 4;
        if (offset == 0 && count * unit + after > room) {
            if (raw != nullptr) XFree(raw);
            result.tooLarge = true;
            return result;
        }
        if (raw != nullptr && count > 0) {
            if (format == 8 && overflow != nullptr &&
                (!overflow->empty() || count > into.capacity() - into.size())) {
                overflow->push_back({{raw, XFree}, count});
                raw = nullptr;
            } else if (format == 8) {
                into.append(reinterpret_cast<const char*>(raw), count);
            } else if (format == 16) {
                const auto* shorts = reinterpret_cast<const unsigned short*>(raw);
                for (unsigned long k = 0; k < count; ++k) {
                    const auto v = static_cast<std::uint16_t>(shorts[k]);
                    into.append(reinterpret_cast<const char*>(&v), 2);
                }
            } else {
                // Xlib hands format-32 items over as longs, whatever their width on the wire.
                const auto* longs = reinterpret_cast<const unsigned long*>(raw);
                for (unsigned long k = 0; k < count; ++k) {
                    const auto v = static_cast<std::uint32_t>(longs[k]);
                    into.append(reinterpret_cast<const char*>(&v), 4);
                }
            }
        }
        if (raw != nullptr) XFree(raw);
        result.bytes += count * unit;
        if (after == 0 || count == 0) return result;
        offset += static_cast<long>(count * unit / 4);
    }
}

std::optional<Time> X11PrivateConnection::serverTime(Window window, X11Deadline deadline) {
    Atom stamp = atom("_CORVANE_TIMESTAMP");
    unsigned char nothing = 0;
    XChangeProperty(display_, window, stamp, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    bool arrived = waitForEvent(
        event,
        [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == stamp;
        },
        deadline);
    if (!arrived) return std::nullopt;
    return event.xproperty.time;
}

std::size_t X11PrivateConnection::maxRequestBytes() const {
    return static_cast<std::size_t>(XMaxRequestSize(display_)) * 4;
}

}  // namespace corvane
