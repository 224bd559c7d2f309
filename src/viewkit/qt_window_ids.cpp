#include "viewkit/qt_window_ids.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>

namespace corvane {

namespace {

QWindow* parentWindowOf(const QWindow* window) {
    if (QWindow* parent = window->transientParent()) return parent;
    if (QWindow* parent = window->parent()) return parent;
    // A pop-up made by a widget (a context menu, a combo box's list) need not be transient for any
    // window; the window of the widget it was opened from is its parent.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window) continue;
        if (QWidget* opener = widget->parentWidget()) return opener->window()->windowHandle();
        return nullptr;
    }
    return nullptr;
}

}  // namespace

WindowId windowIdOf(const QWindow* window) {
    return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

std::vector<WindowId> windowChainOf(const QWindow* window) {
    std::vector<WindowId> chain;
    // A chain that loops back on itself would be a toolkit fault; it is cut at a generous depth.
    for (int depth = 0; window != nullptr && depth < 32; ++depth) {
        chain.push_back(windowIdOf(window));
        window = parentWindowOf(window);
    }
    return chain;
}

}  // namespace corvane
