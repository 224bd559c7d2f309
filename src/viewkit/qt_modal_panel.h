// Modal panels on the desktop: a frameless, stay-on-top window of its own (transient for no other
// window, so that it comes up alone), centred on the screen under the pointer, run in a nested event loop
// (timers and posted work keep running). It has no window buttons and moves by dragging its background.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPoint>
#include <optional>

#include "platform/modal_panel.h"

namespace corvane {

class QtModalPanel : public QDialog, public ModalPanel {
    Q_OBJECT
  public:
    explicit QtModalPanel(QSize size);
    ~QtModalPanel() override;

    // The panel's content, filling it; the panel takes ownership.
    void setContentWidget(QWidget* content);

    void makeKeyAndOrderFront() override;
    void orderOut() override;
    bool isVisible() const override { return QDialog::isVisible(); }
    ScreenRect frame() const override;
    WindowId windowId() const override;
    int runModal() override;
    void stopModal(int code) override;

    // Ends the innermost modal run of any panel, as an application-wide stop does; nothing when no run
    // is under way.
    static void stopInnermostModal(int code);

  public slots:
    // Escape and the window manager's close are left to the run's watchers and the editor's buttons.
    void reject() override {}

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QEventLoop* loop_ = nullptr;
    std::optional<int> response_;
    std::optional<QPoint> dragOffset_;  // while the background is dragged without the window manager
};

class QtModalPanels : public ModalPanels {
  public:
    std::shared_ptr<ModalPanel> makePanel(double width, double height) override;
};

}  // namespace corvane
