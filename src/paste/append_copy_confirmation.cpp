#include "paste/append_copy_confirmation.h"

#include <algorithm>

namespace corvane {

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
