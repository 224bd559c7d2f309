#include "platform/sim/sim_modal_panel.h"

namespace corvane {

int SimModalPanel::runModal() {
    running_ = true;
    response_.reset();
    if (user) user(*this);
    running_ = false;
    if (!response_) throw UnstoppedModalRun();
    return *response_;
}

void SimModalPanel::stopModal(int code) {
    // Every call is recorded, so a test sees a second stop; the first one of a run gives its response
    // and a stop outside a run does nothing.
    stopCodes_.push_back(code);
    if (!running_ || response_) return;
    response_ = code;
}

std::shared_ptr<ModalPanel> SimModalPanels::makePanel(double width, double height) {
    const ScreenRect frame{screen_.x + (screen_.width - width) / 2, screen_.y + (screen_.height - height) / 2,
                           width, height};
    auto panel = std::make_shared<SimModalPanel>(frame, WindowId(1000 + madeCount_));
    panel->user = user;
    ++madeCount_;
    lastSize_ = {0, 0, width, height};
    last_ = panel;
    return panel;
}

}  // namespace corvane
