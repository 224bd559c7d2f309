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
    explicit QtPanelContentWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // The content, if still there, is deleted once the current event is handled.
    ~QtPanelContentWindow() override;

    // Replaces the window's content (laid out by the window's layout); the old content is deleted once
    // the current event is handled.
    void setContentWidget(QWidget* content);
    // Lets go of `content` that was put into `window`: taken out when it is still the window's content,
    // else (the window gone, or showing something newer) deleted once the current event is handled.
    static void releaseContent(QtPanelContentWindow* window, QWidget* content);
    QWidget* contentWidget() const { return content_; }

    // Whether the pointer is still where it was last seen: where it was when the window was shown, or at
    // the last move the window or its content reported. A row that appears under it (the window was
    // shown there, or the rows changed under it) has not been entered by the pointer, which only rests.
    bool pointerRests(QPointF global) const {
        return pointerLastSeen_ && *pointerLastSeen_ == global.toPoint();
    }
    // The window or its content saw the pointer at `global`.
    void pointerSeenAt(QPointF global) { pointerLastSeen_ = global.toPoint(); }

  protected:
    void showEvent(QShowEvent* event) override;
    // Moves over the window's parts that no row takes (the search row, paddings) are seen too.
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QPointer<QWidget> content_;
    std::optional<QPoint> pointerLastSeen_;
};

}  // namespace corvane
