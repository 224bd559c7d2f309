// When and where the append confirmation shows: created on first use, sized to its content within
// fixed bounds, centred on the pointer's screen, faded in, held and faded out; a new append restarts
// the sequence.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/liveness.h"
#include "paste/append_copy_hud.h"
#include "platform/main_loop.h"
#include "platform/screens.h"

namespace corvane {

class AppendCopyConfirmation {
  public:
    static constexpr double kWidth = 410;
    static constexpr double kMinHeight = 72;
    static constexpr double kMaxHeight = 104;
    static constexpr double kFadeInDuration = 0.14;
    static constexpr double kShownAlpha = 0.94;
    // The fade-out starts this long after the showing.
    static constexpr double kHoldDelay = 1.15;
    static constexpr double kFadeOutDuration = 0.28;

    struct Ports {
        MainLoop& loop;
        // The screen under the pointer, else the main screen; none (or an empty hook) keeps the origin.
        std::function<std::optional<Screen>()> pointerScreen;
        // Makes the panel on the first showing; it is kept for the life of the process.
        std::function<std::unique_ptr<AppendCopyHud>()> makeHud;
    };

    explicit AppendCopyConfirmation(Ports ports) : ports_(std::move(ports)) {}
    AppendCopyConfirmation(const AppendCopyConfirmation&) = delete;
    AppendCopyConfirmation& operator=(const AppendCopyConfirmation&) = delete;

    void showAppendCopyHUD(const std::string& text);
    // Fades the panel out, then hides it (unless it was shown again meanwhile).
    void dismissAppendCopyHUD();

    // What the confirmation's height is made of, for the fonts it is drawn with.
    struct ContentMetrics {
        double verticalInset = 0;  // above and below the content
        double titleHeight = 0;
        double columnSpacing = 0;  // between the title and the text
        double textLineSpacing = 0;
        double symbolHeight = 0;  // the check mark beside the column
    };
    // How many lines of text the confirmation shows: `wanted` when that many fit under the title within
    // the largest height, else as many as fit, so that no line is cut; one at least.
    static int textLinesThatFit(const ContentMetrics& metrics, int wanted);
    // The height for a text `textHeight` high under the title, within the bounds (the one line always
    // shown is never cut, even by fonts too large for the largest height).
    static double fittingHeight(const ContentMetrics& metrics, double textHeight);
    static double clampedHeight(double fittingHeight);
    // The origin that centres a panel of `size` in the screen's visible frame.
    static ScreenPoint centredOrigin(const Screen& screen, PanelSize size);

    AppendCopyHud* hud() const { return hud_.get(); }
    // The frame of the last showing.
    const PanelFrame& frame() const { return frame_; }

  private:
    Ports ports_;
    std::unique_ptr<AppendCopyHud> hud_;
    PanelFrame frame_{{0, 0}, {kWidth, 88}};
    WorkItemPtr appendCopyHUDDismissWorkItem_;
    WorkItemPtr orderOutWorkItem_;
    Liveness liveness_;
};

}  // namespace corvane
