// A panel window drawn by Qt whose content is one widget: what the views put their content into,
// whichever window system implements the rest of the panel.
#pragma once

#include <QPointer>
#include <QWidget>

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

  private:
    QPointer<QWidget> content_;
};

}  // namespace corvane
