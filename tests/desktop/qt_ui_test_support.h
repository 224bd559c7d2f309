// Helpers of the desktop UI tests: real pointer and keyboard input through xdotool and XTest, so events take
// the same road as a user's, clicks held as a hand holds them. Waiting is testing::waitUntil and
// testing::waitForEarlierXEvents.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include "held_click.h"
#include "wait_until.h"
#include "x_event_marker.h"

namespace corvane::testing {

// Runs xdotool with `arguments`; true when it succeeded.
inline bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the pointer to `global` in small steps, letting Qt see each one, like a hand would. Qt merges
// queued motions into the last one and drops a motion to the position it saw last (it does not see
// motions outside its windows), so a single jump back to an earlier spot could go unnoticed.
inline bool movePointer(QPoint global) {
    for (int offset : {4, 2, 0}) {
        if (!xdotool({QStringLiteral("mousemove"), QString::number(global.x() + offset),
                      QString::number(global.y() + offset)}) ||
            !waitForEarlierXEvents())
            return false;
    }
    return true;
}

// Moves the pointer to `global` and clicks `button` (1 left, 2 middle, 3 right) there, the button held
// `hold` as a person holds it.
inline bool clickAt(QPoint global, int button = 1, std::chrono::milliseconds hold = kClickHold) {
    return movePointer(global) && heldClick(button, hold);
}

// Presses and releases a key chord named the xdotool way ("ctrl+v", "Return") in the focused window.
inline bool typeKey(const QString& chord) {
    return xdotool({QStringLiteral("key"), chord});
}

// A spot of the test screen that no window of the tests covers.
inline const QPoint kFarAway(1200, 760);

// The centre of a widget, in global coordinates.
inline QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

// The centre of a menu's row, in global coordinates.
inline QPoint globalCenterOf(QMenu* menu, QAction* action) {
    return menu->mapToGlobal(menu->actionGeometry(action).center());
}

// The submenu a menu's row shows, once it is open; a row's own QMenu is made only when it is highlighted.
// The titles of a menu's shown rows, top to bottom.
inline QStringList visibleTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isVisible()) texts << action->text();
    return texts;
}

inline QMenu* openSubmenuOf(const QAction* action) {
    QMenu* submenu = action->menu();
    return submenu && submenu->isVisible() ? submenu : nullptr;
}

}  // namespace corvane::testing
