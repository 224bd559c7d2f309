// A panel window drawn by Qt whose content is one widget: what the views put their content into,
// whichever window system implements the rest of the panel.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/panel_windows.h"

namespace corvane {

class QtPanelContentWindow : public QWidget, public PanelWindow {
  public:
    using QWidget::QWidget;
    // The content, if still there, is deleted once the current event is handled.
    ~QtPanelContentWindow() override;

    // Replaces the window's content (laid out by the window's layout); the old content is deleted once
    // the current event is handled.
    void setContentWidget(QWidget* content);
    // Lets go of `content` that was put into `window`: taken out when it is still the window's content,
    // else (the window gone, or showing something newer) deleted once the current event is handled.
    static void releaseContent(QtPanelContentWindow* window, QWidget* content);
    QWidget* contentWidget() const { return content_; }

    // Whether the pointer is still where it was when the window was last shown, as far as the window's
    // content has reported its moves: a row that the window appeared under has not been entered by the
    // pointer, which only rests there.
    bool pointerRestsWhereShown(QPointF global) const {
        return pointerAtShow_ && *pointerAtShow_ == global.toPoint();
    }
    // The content saw the pointer at `global`; once it is elsewhere than at the show, it has moved.
    void pointerSeenAt(QPointF global) {
        if (pointerAtShow_ && *pointerAtShow_ != global.toPoint()) pointerAtShow_.reset();
    }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QWidget> content_;
    std::optional<QPoint> pointerAtShow_;
};

}  // namespace corvane
