// The translation panel on the desktop: a frameless tool window above the others that never takes the
// focus, translucent with rounded corners when a compositor runs and opaque otherwise.
#pragma once

#include <memory>

#include "paste/translate_panel.h"
#include "paste/views/translate_panel_layout.h"

class QWidget;

namespace corvane {

class QtTranslatePanel : public TranslatePanel {
  public:
    // `translucent`: a compositor runs, so the rounded, partly transparent background shows as such.
    explicit QtTranslatePanel(bool translucent);
    ~QtTranslatePanel() override;
    QtTranslatePanel(const QtTranslatePanel&) = delete;
    QtTranslatePanel& operator=(const QtTranslatePanel&) = delete;

    PanelSize setContent(const TranslatePanelContent& content) override;
    PanelFrame frame() const override;
    void setFrame(const PanelFrame& frame) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;
    ScreenPoint pointerLocation() const override;
    bool isUnderPointer() const override;

    // For tests: the window, and the layout of the last content.
    QWidget* window() const;
    const TranslatePanelLayout& layout() const { return layout_; }
    bool showsScroller() const;
    // The body's label and the scroll area that holds it.
    QWidget* textView() const;
    QWidget* scrollArea() const;

  private:
    class Window;
    std::unique_ptr<Window> window_;
    TranslatePanelLayout layout_;
};

}  // namespace corvane
