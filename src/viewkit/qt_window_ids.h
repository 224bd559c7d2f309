// The window identities our ports report for Qt windows, and the parent chain of a window: a window
// attached to another (a transient window, or a pop-up such as a context menu opened from a widget)
// counts as that window's child.
#pragma once

#include <vector>

#include "platform/event_monitors.h"

class QWindow;

namespace corvane {

WindowId windowIdOf(const QWindow* window);
// The window itself, then its parents, nearest first; empty for no window.
std::vector<WindowId> windowChainOf(const QWindow* window);

}  // namespace corvane
