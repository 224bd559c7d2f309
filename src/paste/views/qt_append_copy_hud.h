// The append confirmation on the desktop: a frameless window above the others that never takes the
// focus and lets every mouse click through to the window below; a green check mark, the title and the
// joined text (at most three lines, its middle left out when longer). Fades when a compositor runs.
#pragma once

#include <cstddef>
#include <memory>

#include "paste/append_copy_hud.h"

class QWidget;

namespace corvane {

class QtAppendCopyHud : public AppendCopyHud {
  public:
    static constexpr double kHorizontalInset = 15;
    static constexpr double kVerticalInset = 13;
    static constexpr double kCornerRadius = 14;
    static constexpr double kOutlineWidth = 0.5;
    static constexpr double kTitlePointSize = 13.5;
    static constexpr double kTextPointSize = 12.5;
    static constexpr double kSymbolSize = 20;
    static constexpr double kRowSpacing = 10;
    static constexpr double kColumnSpacing = 4;
    static constexpr int kMaxTextLines = 3;
    // The middle elision looks at no more than this many bytes of the text's start and of its end (far
    // more than three lines hold), so showing a huge text costs what showing a short one does.
    static constexpr std::size_t kElisionSpanBytes = 2048;

    // `translucent`: a compositor runs, so the rounded corners and the fades show.
    explicit QtAppendCopyHud(bool translucent);
    ~QtAppendCopyHud() override;
    QtAppendCopyHud(const QtAppendCopyHud&) = delete;
    QtAppendCopyHud& operator=(const QtAppendCopyHud&) = delete;

    double setText(const std::string& text) override;
    void setFrame(const PanelFrame& frame) override;
    void setAlpha(double alpha) override;
    void animateAlpha(double alpha, double duration, bool easeOut) override;
    void orderFront() override;
    void orderOut() override;

    // For tests: the window and the text as shown.
    QWidget* window() const;
    std::string shownText() const;

  private:
    class Window;
    std::unique_ptr<Window> window_;
};

}  // namespace corvane
