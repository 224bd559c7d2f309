// The custom menu panel's controller: its delayed refresh and the status button's toggle. The panel
// itself arrives with the custom menu; until then the popover is never shown.
#pragma once

#include <functional>

#include "base/liveness.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace corvane {

inline constexpr const char* kCustomMenuContentDidChange = "corvaneCustomMenuContentDidChange";

class CustomMenuController {
  public:
    struct Hooks {
        std::function<void()> checkPasteboard;
        std::function<void()> expireTimedPins;
        std::function<void()> rebuildMenu;
    };
    CustomMenuController(MainLoop& loop, NotificationCenter& center, Hooks hooks)
        : loop_(loop), center_(center), hooks_(std::move(hooks)) {}
    ~CustomMenuController() {
        if (pendingCustomMenuCacheRefresh_) pendingCustomMenuCacheRefresh_->cancel();
    }

    // Replaces a pending refresh with one `delay` seconds from now: an optional poll step, the timed-pin
    // expiry, a menu rebuild and, when asked and the panel is shown, the content-changed notification.
    void scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay);
    void toggleCustomMenu() {}
    // Transient, unanimated, 420 × 660 points.
    void configurePopover() {}
    void closePopover() { popoverShown_ = false; }
    bool isPopoverShown() const { return popoverShown_; }

  private:
    MainLoop& loop_;
    NotificationCenter& center_;
    Hooks hooks_;
    WorkItemPtr pendingCustomMenuCacheRefresh_;
    bool popoverShown_ = false;
    Liveness liveness_;
};

}  // namespace corvane
