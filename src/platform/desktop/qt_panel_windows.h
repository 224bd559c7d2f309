// Panel windows on X11: unmanaged frameless Qt windows kept above normal windows and out of the taskbar.
// They set the keyboard focus themselves and grab neither pointer nor keyboard, so a click elsewhere
// still reaches its target.
#pragma once

#include <QWidget>

#include "platform/panel_windows.h"
#include "platform/screens.h"
#include "viewkit/qt_panel_content_window.h"

namespace corvane {

class QtPanelWindows;

class QtPanelWindow : public QtPanelContentWindow {
  public:
    QtPanelWindow(QtPanelWindows& owner, Screens* screens);
    ~QtPanelWindow() override;

    WindowId windowId() const override;
    void setFrame(const ScreenRect& frame) override;
    ScreenRect frame() const override { return frame_; }
    void show(bool takeFocus) override;
    void orderOut() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void setParentWindow(PanelWindow* parent) override;
    PanelWindow* parentWindow() const override { return parent_; }
    std::vector<PanelWindow*> childWindows() const override { return children_; }
    void setOnHiddenElsewhere(std::function<void()> handler) override { onHidden_ = std::move(handler); }
    void setOnResignKey(std::function<void()> handler) override { onResignKey_ = std::move(handler); }

  protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QtPanelWindows& owner_;
    Screens* screens_;
    ScreenRect frame_;
    PanelWindow* parent_ = nullptr;
    std::vector<PanelWindow*> children_;
    bool orderingOut_ = false;
    bool wasActive_ = false;
    std::function<void()> onHidden_;
    std::function<void()> onResignKey_;
};

class QtPanelWindows : public PanelWindows {
  public:
    explicit QtPanelWindows(Screens* screens) : screens_(screens) {}
    std::unique_ptr<PanelWindow> makePanelWindow() override;
    std::optional<WindowId> keyWindow() const override;
    std::vector<WindowId> windowChain(WindowId window) const override;

  private:
    friend class QtPanelWindow;
    Screens* screens_;
    std::vector<QtPanelWindow*> windows_;
};

}  // namespace corvane
