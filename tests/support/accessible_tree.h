// What assistive technologies find in a Qt view: every text a user reads and every control a user
// presses, with the role and the name the accessibility bus carries for it. A view test walks the tree
// and lists what lacks them.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

namespace corvane::testing {

struct AccessibleEntry {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
};

inline AccessibleEntry accessibleEntry(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) return {widget, QAccessible::NoRole, {}};
    return {widget, iface->role(), iface->text(QAccessible::Name)};
}

// The shown texts and the controls a user can press or reach by Tab, under `root`, that are not read
// as what they show: a text whose name leaves out its words, a control without a name, or one whose
// role says nothing of what it is (a plain "filler" or client area). Empty when all are read.
inline std::vector<std::string> accessibilityFaults(QWidget* root) {
    std::vector<std::string> faults;
    const auto describe = [](QWidget* widget, const AccessibleEntry& entry) {
        return widget->metaObject()->className() + std::string(" '") + widget->objectName().toStdString() +
               "' role " + std::to_string(int(entry.role)) + " name '" + entry.name.toStdString() + "'";
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root)) continue;
        const AccessibleEntry entry = accessibleEntry(widget);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text().trimmed();
            if (text.isEmpty()) continue;
            if (!entry.name.contains(text))
                faults.push_back("text '" + text.toStdString() + "' read as " + describe(widget, entry));
            continue;
        }
        const bool pressable = qobject_cast<QAbstractButton*>(widget) != nullptr;
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled();
        if (!pressable && !tabStop) continue;
        if (entry.name.trimmed().isEmpty())
            faults.push_back("control without a name: " + describe(widget, entry));
        if (entry.role == QAccessible::NoRole || entry.role == QAccessible::Client ||
            entry.role == QAccessible::Grouping || entry.role == QAccessible::Pane)
            faults.push_back("control without its role: " + describe(widget, entry));
    }
    return faults;
}

}  // namespace corvane::testing
