// The custom panel's controller: the cache of nodes that mirror the status menu's main variant, its
// delayed refresh, and the status button's toggle. The panel window arrives later; until then the
// popover is never shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_menu_style.h"
#include "custommenu/menu_mirror.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace corvane {

// One build of the mirror: the nodes and the menu they were mirrored from. The nodes' lazy children
// hold the menu weakly, so it is kept exactly as long as the nodes.
struct CustomMenuMirror {
    MenuPtr menu;
    std::vector<CustomMenuNode> nodes;
};

class CustomMenuController {
  public:
    struct Hooks {
        std::function<void()> checkPasteboard;
        std::function<void()> expireTimedPins;
        // Chooses the hint of a menu opening (counting it), none while hints are off.
        std::function<std::optional<std::string>()> nextMenuHint;
        std::function<void(std::optional<std::string>)> setOpenMenuHintText;
        std::function<std::optional<std::string>()> openMenuHintText;
        // The status menu built afresh as its main variant, without option mode and without a search;
        // the live menu and its state stay as they are.
        std::function<MenuPtr()> buildMainMenu;
    };
    CustomMenuController(MainLoop& loop, NotificationCenter& center, Hooks hooks, MenuMirror::Sources mirror);
    ~CustomMenuController() {
        if (pendingCustomMenuCacheRefresh_) pendingCustomMenuCacheRefresh_->cancel();
    }

    // Replaces a pending refresh with one `delay` seconds from now, so that a burst of captures builds
    // once.
    void scheduleCustomMenuRefresh(bool checkPasteboard, bool notify, double delay);
    // An optional poll step, the timed-pin expiry, a new mirror and, when asked and the panel is shown,
    // the content-changed notification.
    void refreshCustomMenuCache(bool checkPasteboard, bool notify);
    // For the panel's own refresh, the hint of this build becomes the open-menu hint. The status menu's rows
    // mirrored from a fresh main-variant build, without separators at the ends or in a row and without
    // top-level paste options.
    CustomMenuMirror buildCustomMenuNodes(bool forPanel);

    const std::vector<CustomMenuNode>& cachedCustomMenuNodes() const { return cache_.nodes; }
    bool hasPendingRefresh() const { return pendingCustomMenuCacheRefresh_ != nullptr; }
    const MenuMirror& mirror() const { return mirror_; }
    // The receiver of commands whose item target is gone: the application delegate.
    void setDefaultReceiver(std::weak_ptr<MenuActionTarget> receiver) {
        mirror_.setDefaultReceiver(std::move(receiver));
    }

    void toggleCustomMenu() {}
    // Transient, unanimated, 420 × 660 points.
    void configurePopover() {}
    void closePopover() { popoverShown_ = false; }
    bool isPopoverShown() const { return popoverShown_; }

  private:
    MainLoop& loop_;
    NotificationCenter& center_;
    Hooks hooks_;
    MenuMirror mirror_;
    CustomMenuMirror cache_;
    WorkItemPtr pendingCustomMenuCacheRefresh_;
    bool popoverShown_ = false;
    Liveness liveness_;
};

}  // namespace corvane
