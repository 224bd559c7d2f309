#include "viewkit/segmented_keys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace corvane {
namespace {

class SegmentedKeys : public QObject {
  public:
    explicit SegmentedKeys(QButtonGroup* group) : QObject(group), group_(group) {
        for (QAbstractButton* button : group->buttons()) button->installEventFilter(this);
        // Qt moves the Tab stop to a segment only once one has had the focus; until then Tab would stop
        // on each. The chosen one is the stop from the start, and follows the choice however it is made.
        updateTabStop();
        connect(group, &QButtonGroup::buttonToggled, this, [this] { updateTabStop(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        int step = 0;
        switch (key->key()) {
            case Qt::Key_Left:
                step = button->isRightToLeft() ? 1 : -1;
                break;
            case Qt::Key_Right:
                step = button->isRightToLeft() ? -1 : 1;
                break;
            case Qt::Key_Up:
                step = -1;
                break;
            case Qt::Key_Down:
                step = 1;
                break;
            default:
                return false;
        }
        // The group's buttons in the order they were added, which is their order on the screen.
        const QList<QAbstractButton*> buttons = group_->buttons();
        for (qsizetype i = buttons.indexOf(button) + step; i >= 0 && i < buttons.size(); i += step) {
            QPointer<QAbstractButton> next = buttons[i];
            if (!next->isEnabled() || next->isHidden()) continue;
            // The click may rebuild the view around the control; the button is then gone or hidden.
            next->click();
            if (next && next->isVisible())
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        return true;
    }

  private:
    void updateTabStop() {
        const QList<QAbstractButton*> buttons = group_->buttons();
        QAbstractButton* stop = group_->checkedButton();
        if (!stop && !buttons.isEmpty()) stop = buttons.front();
        for (QAbstractButton* button : buttons)
            button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* group_;
};

}  // namespace

void enableSegmentedKeys(QButtonGroup* group) {
    new SegmentedKeys(group);
}

}  // namespace corvane
