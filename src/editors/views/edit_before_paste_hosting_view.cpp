#include "editors/views/edit_before_paste_hosting_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "viewkit/qt_key_events.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {

EditBeforePasteHostingView::EditBeforePasteHostingView(QWidget* rootView, KeyCodeAtPosition atPosition,
                                                       QWidget* parent)
    : QWidget(parent), rootView_(rootView), atPosition_(std::move(atPosition)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootView_);
    // Keys are looked at before the focused control gets them, as shortcuts are.
    qApp->installEventFilter(this);
}

EditBeforePasteHostingView::~EditBeforePasteHostingView() {
    qApp->removeEventFilter(this);
}

bool EditBeforePasteHostingView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // Once per key: when it reaches the focused control inside this view (not again as it is passed up
    // to the control's parents).
    if (receiver != QApplication::focusWidget() || (receiver != this && !isAncestorOf(receiver)))
        return false;
    return performKeyEquivalent(keyEventFromQt(static_cast<const QKeyEvent&>(*event), atPosition_), *this);
}

bool EditBeforePasteHostingView::baseKeyEquivalent(const KeyEvent& event) {
    // Return is the key of the default button, whichever control has the focus.
    const bool plainReturn =
        event.keyCode == KeyCode::Return && (event.modifierFlags & ModifierFlag::DeviceIndependentMask) == 0;
    if (!plainReturn) return false;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

void EditBeforePasteHostingView::stopModal(int code) {
    QtModalPanel::stopInnermostModal(code);
}

void EditBeforePasteHostingView::orderOutWindow() {
    window()->hide();
}

bool EditBeforePasteHostingView::sendEditingAction(EditingAction action) {
    const char* slot = nullptr;
    switch (action) {
        case EditingAction::paste:
            slot = "paste";
            break;
        case EditingAction::copy:
            slot = "copy";
            break;
        case EditingAction::cut:
            slot = "cut";
            break;
        case EditingAction::selectAll:
            slot = "selectAll";
            break;
    }
    // The focused control first, then its parents, as far as this view.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (QMetaObject::invokeMethod(widget, slot, Qt::DirectConnection)) return true;
        if (widget == this) break;
    }
    return false;
}

}  // namespace corvane
