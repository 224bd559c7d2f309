// corvane's own windows as another client sees them on the X server: its tray icon inside the tray host
// and its open popup menus. Each call opens its own connection, so the tests need no Xlib of their own.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

namespace corvane::testing {

// The centre of corvane's tray icon, in root coordinates; nothing while it is not embedded and shown.
std::optional<QPoint> corvaneTrayIconCentre();

// Whether the X window `window` is one of corvane's popup menus, shown.
bool isCorvaneMenuWindow(unsigned long window);

// Whether corvane shows a popup menu.
bool corvaneMenuIsOpen();

// The frames of the popup menus corvane shows (a menu and its open submenus), in root coordinates.
std::vector<QRect> corvaneMenuFrames();

// Returns once corvane has handled every X event the server sent it before the call (a click, a key of a
// hot key) and what they did reached the server: a ping to one of its windows, answered twice, the way a
// test shows that nothing else happens without waiting for a while. False when no answer came.
bool waitForCorvaneToHandleEarlierXEvents();

// On a loaded machine the tray host can lay its panel out past the screen's edge or leave it unmapped,
// the icon then out of reach of a click: this puts the panel back at the top-left corner and maps it.
void putTrayHostPanelBack();

}  // namespace corvane::testing
