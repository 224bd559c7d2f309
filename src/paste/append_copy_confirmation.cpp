/*
 * Sizes, places and times the append confirmation panel. showAppendCopyHUD makes the panel on
 * first use through makeHud. It sizes the panel from the height that setText reports, clamped into
 * the bounds, and centres it on the pointer's screen. It then fades the panel in and posts the
 * dismissal after the hold delay. dismissAppendCopyHUD fades the panel out and posts the order-out
 * once the fade ends; both posted items are kept so that a new showing cancels them.
 */
#include "paste/append_copy_confirmation.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The title, spacing and text stack in a column beside the check mark, and the taller of the two
// sits between the insets: inset 10, title 20, spacing 4, text 30, symbol 40 give a column of 54
// and a height of 74.
double contentHeight(const AppendCopyConfirmation::ContentMetrics& metrics, double textHeight) {
    const double column = metrics.titleHeight + metrics.columnSpacing + textHeight;
    return 2 * metrics.verticalInset + std::max(column, metrics.symbolHeight);
}

}  // namespace

int AppendCopyConfirmation::textLinesThatFit(const ContentMetrics& metrics, int wanted) {
    // Drops one line at a time while the height exceeds kMaxHeight, but keeps one line even when
    // it does not fit.
    int lines = std::max(wanted, 1);
    while (lines > 1 && contentHeight(metrics, lines * metrics.textLineSpacing) > kMaxHeight) --lines;
    return lines;
}

double AppendCopyConfirmation::fittingHeight(const ContentMetrics& metrics, double textHeight) {
    const double needed = std::ceil(contentHeight(metrics, textHeight));
    const double oneLine = std::ceil(contentHeight(metrics, metrics.textLineSpacing));
    // The upper bound rises to the one-line height when that exceeds kMaxHeight.
    return std::clamp(needed, kMinHeight, std::max(kMaxHeight, oneLine));
}

double AppendCopyConfirmation::clampedHeight(double fittingHeight) {
    return std::clamp(fittingHeight, kMinHeight, kMaxHeight);
}

ScreenPoint AppendCopyConfirmation::centredOrigin(const Screen& screen, PanelSize size) {
    const ScreenRect& visible = screen.visibleFrame;
    return ScreenPoint{visible.x + visible.width / 2 - size.width / 2,
                       visible.y + visible.height / 2 - size.height / 2};
}

void AppendCopyConfirmation::showAppendCopyHUD(const std::string& text) {
    if (appendCopyHUDDismissWorkItem_) appendCopyHUDDismissWorkItem_->cancel();
    // A fade-out already under way must not hide this showing when it ends.
    if (orderOutWorkItem_) orderOutWorkItem_->cancel();
    if (!hud_) {
        if (!ports_.makeHud) return;
        hud_ = ports_.makeHud();
        if (!hud_) return;
    }

    frame_.size = {kWidth, clampedHeight(hud_->setText(text))};
    if (ports_.pointerScreen) {
        if (auto screen = ports_.pointerScreen()) frame_.origin = centredOrigin(*screen, frame_.size);
    }
    hud_->setFrame(frame_);
    hud_->setAlpha(0);
    hud_->orderFront();
    hud_->animateAlpha(kShownAlpha, kFadeInDuration, true);
    // The weak token stops the posted dismissal once this object is gone.
    appendCopyHUDDismissWorkItem_ = ports_.loop.postAfter(kHoldDelay, [this, weak = liveness_.weak()] {
        if (weak.expired()) return;
        dismissAppendCopyHUD();
    });
}

void AppendCopyConfirmation::dismissAppendCopyHUD() {
    if (!hud_) return;
    hud_->animateAlpha(0, kFadeOutDuration, false);
    orderOutWorkItem_ = ports_.loop.postAfter(kFadeOutDuration, [this, weak = liveness_.weak()] {
        if (weak.expired() || !hud_) return;
        hud_->orderOut();
    });
}

}  // namespace corvane
