#include "platform/desktop/x11_window_process.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include "platform/desktop/x11_private_connection.h"

namespace corvane {

std::optional<std::int32_t> x11WindowProcess(X11PrivateConnection& x, unsigned long window) {
    if (!x.isOpen() || window == None) return std::nullopt;
    if (auto pid = x.readProperty(window, x.atom("_NET_WM_PID")); pid && !pid->values().empty())
        return static_cast<std::int32_t>(pid->values().front());
    int eventBase = 0, errorBase = 0;
    if (XResQueryExtension(x.display(), &eventBase, &errorBase) != True) return std::nullopt;
    XResClientIdSpec idSpec{static_cast<XID>(window), XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(x.display(), 1, &idSpec, &count, &values) != Success) return std::nullopt;
    std::optional<std::int32_t> pid;
    for (long i = 0; i < count && !pid; ++i)
        if (pid_t p = XResGetClientPid(&values[i]); p > 0) pid = static_cast<std::int32_t>(p);
    XResClientIdsDestroy(count, values);
    return pid;
}

}  // namespace corvane
