// Moves a frameless window by a drag on its background, as a title bar would: a left press on a part that
// is no control starts the move. The window manager moves the window when it offers to; otherwise (a
// manager without that request, or none) the window follows the pointer until the button is released.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace corvane {

class BackgroundDrag : public QObject {
  public:
    // Watches presses on `window` and every widget it holds now. `background`, when given, is a view that
    // takes the keys for the whole window (its Escape and Return): it counts as background although it
    // takes the focus. Owned by the window.
    BackgroundDrag(QWidget* window, QWidget* background);

    // Whether a press on `hit` (a widget of `window`, the window itself, or nothing) belongs to a control,
    // which keeps it, rather than to the background. A control is a button, or a widget that takes the
    // keyboard focus, or a widget inside one; `background` and the widgets it lies in are not controls.
    static bool pressBelongsToControl(const QWidget* hit, const QWidget* window, const QWidget* background);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QPointer<QWidget> background_;
    // While the window follows the pointer itself: the pointer's place in the window at the press.
    std::optional<QPoint> grip_;
};

}  // namespace corvane
