/*
 * Plays a shown menu for tests. popUp records the menu and point and makes it the open menu. close
 * is reached from cancelTracking, simulateDismiss or a picked item, and it clears the highlights
 * of the menu and all its submenus before calling menuDidClose.
 */
#include "platform/sim/sim_menu_presenter.h"

#include "base/text.h"

namespace corvane {

void SimMenuPresenter::popUp(const MenuPtr& menu, ScreenPoint at) {
    if (!menu) return;
    // The previous menu's menuDidClose comes before the new menu's menuWillOpen.
    close();
    open_ = menu;
    popUps_.push_back({menu, at});
    shownAt_ = at;
    if (auto delegate = menu->delegate()) delegate->menuWillOpen(*menu);
}

double SimMenuPresenter::menuTitleWidth(const std::string& title) const {
    return kCharacterWidth * static_cast<double>(graphemeCount(title));
}

void SimMenuPresenter::cancelTracking() {
    ++cancelTrackingCount_;
    close();
}

void SimMenuPresenter::close() {
    if (!open_) return;
    // Closed before the delegate hears of it, so the delegate sees the presenter as it is afterwards.
    MenuPtr menu = std::move(open_);
    open_ = nullptr;
    clearHighlights(*menu);
    if (auto delegate = menu->delegate()) delegate->menuDidClose(*menu);
}

void SimMenuPresenter::clearHighlights(Menu& menu) {
    menu.setHighlightedItem(nullptr);
    // Recurses through submenus at any depth.
    for (const auto& item : menu.items())
        if (item->hasSubmenu()) clearHighlights(*item->submenu());
}

void SimMenuPresenter::simulateHighlight(const MenuItemPtr& item) {
    // A null item applies to the open menu, so that menu's delegate hears of a highlight of
    // nothing.
    MenuPtr menu = item ? item->menu() : open_;
    if (!menu) return;
    menu->setHighlightedItem(item);
    if (auto delegate = menu->delegate()) delegate->menuWillHighlight(*menu, item.get());
}

bool SimMenuPresenter::simulateSelect(const MenuItemPtr& item) {
    if (!open_ || !item) return false;
    if (!item->isEnabled() || item->isHidden() || item->isSeparatorItem()) return false;
    MenuPtr shown = open_;
    item->sendAction();
    // The action may have closed the menu or opened another one itself.
    if (open_ == shown) close();
    return true;
}

void SimMenuPresenter::simulateDismiss() {
    close();
}

}  // namespace corvane
