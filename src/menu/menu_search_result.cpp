#include "menu/menu_search_result.h"

#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"

namespace corvane {
namespace {

// The paste row of the row's own clip or snippet at the top of its action submenu, if it has one.
MenuItemPtr ownPasteRow(const MenuItem& item) {
    if (!item.submenu() || item.submenu()->hasPendingItems()) return nullptr;
    for (const auto& child : item.submenu()->items())
        if (child->tag() == entryItemTag && child->isEnabled() && child->action() &&
            pasteModeOfMenuItem(child->representedObject()))
            return child;
    return nullptr;
}

}  // namespace

MenuItemPtr firstMenuSearchResult(const Menu& menu, std::size_t from) {
    const auto& items = menu.items();
    for (std::size_t i = from; i < items.size(); ++i) {
        const MenuItemPtr& item = items[i];
        if (item->isSeparatorItem() || item->isHidden() || !item->isEnabled()) continue;
        if (item->view() && item->tag() != translationItemTag) continue;
        if (auto own = ownPasteRow(*item)) return own;
        if (item->action()) return item;
        if (item->submenu())
            if (auto found = firstMenuSearchResult(*item->submenu())) return found;
    }
    return nullptr;
}

}  // namespace corvane
