// The process a top-level window belongs to: its _NET_WM_PID, else the process of the client that made
// it as the server knows it (X-Resource). Toolkits such as Tk set no _NET_WM_PID, and without a process
// their windows could be neither remembered as where the user typed nor activated again.
#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

class X11PrivateConnection;

std::optional<std::int32_t> x11WindowProcess(X11PrivateConnection& x, unsigned long window);

}  // namespace corvane
