#include "custommenu/custom_menu_controller.h"

#include "platform/work_slots.h"

namespace corvane {

void CustomMenuController::scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay) {
    auto alive = liveness_.weak();
    scheduleWorkItem(
        loop_, pendingCustomMenuCacheRefresh_,
        [this, alive, checkPasteboard, notify] {
            if (alive.expired()) return;
            if (checkPasteboard && hooks_.checkPasteboard) hooks_.checkPasteboard();
            if (hooks_.expireTimedPins) hooks_.expireTimedPins();
            if (hooks_.rebuildMenu) hooks_.rebuildMenu();
            if (notify && popoverShown_) center_.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
        },
        delay);
}

}  // namespace corvane
