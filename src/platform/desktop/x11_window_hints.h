// Requests to the window manager for one of our windows that only X11 can make.
#pragma once

class QWidget;

namespace corvane {

// Puts a shown top-level window on every workspace (sticky, desktop 0xFFFFFFFF) and above other windows
// through the window manager; nothing without an X display.
void makeWindowSticky(QWidget* window);

}  // namespace corvane
