#include "custommenu/custom_menu_controller.h"

#include <algorithm>

#include "platform/work_slots.h"

namespace corvane {

CustomMenuController::CustomMenuController(MainLoop& loop, NotificationCenter& center, Hooks hooks,
                                           MenuMirror::Sources mirror)
    : loop_(loop), center_(center), hooks_(std::move(hooks)), mirror_([&] {
          if (!mirror.openMenuHintText) mirror.openMenuHintText = hooks_.openMenuHintText;
          return std::move(mirror);
      }()) {}

void CustomMenuController::scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay) {
    scheduleWorkItem(
        loop_, pendingCustomMenuCacheRefresh_,
        [this, alive = liveness_.weak(), checkPasteboard, notify] {
            if (alive.expired()) return;
            pendingCustomMenuCacheRefresh_.reset();
            refreshCustomMenuCache(checkPasteboard, notify);
        },
        delay);
}

void CustomMenuController::refreshCustomMenuCache(bool checkPasteboard, bool notify) {
    if (checkPasteboard && hooks_.checkPasteboard) hooks_.checkPasteboard();
    if (hooks_.expireTimedPins) hooks_.expireTimedPins();
    cache_ = buildCustomMenuNodes(notify);
    if (notify && popoverShown_) center_.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
}

CustomMenuMirror CustomMenuController::buildCustomMenuNodes(bool forPanel) {
    CustomMenuMirror built;
    // A hint belongs to the panel's own refresh: the cache is also rebuilt in the background (at launch,
    // after every capture), which must neither count as a menu opening in the stored defaults nor change
    // the hint of an open status menu.
    if (forPanel && hooks_.setOpenMenuHintText)
        hooks_.setOpenMenuHintText(hooks_.nextMenuHint ? hooks_.nextMenuHint() : std::nullopt);
    built.menu = hooks_.buildMainMenu ? hooks_.buildMainMenu() : nullptr;
    if (!built.menu) return built;
    auto nodes = mirror_.mirrorItems(*built.menu, "root-");
    std::erase_if(nodes, [](const CustomMenuNode& node) { return node.presentation.isPasteOption(); });
    built.nodes = trimMenuNodeSeparators(std::move(nodes));
    return built;
}

}  // namespace corvane
