#include "platform/sim/sim_status_item.h"

namespace corvane {

bool SimStatusItem::simulateClick() {
    if (menu_) {
        if (!presenter_) return false;
        ScreenRect frame = frame_.value_or(ScreenRect{});
        presenter_->popUp(menu_, ScreenPoint{frame.x, frame.y + frame.height});
        return true;
    }
    if (!action_) return false;
    // A copy: the action may replace itself.
    auto action = action_;
    action();
    return true;
}

}  // namespace corvane
