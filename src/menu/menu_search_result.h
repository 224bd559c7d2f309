// The row that Return in the status menu's search field picks: the first result, found the way the
// custom panel's search finds the command it runs.
#pragma once

#include <cstddef>

#include "platform/menu.h"

namespace corvane {

// Depth first over the enabled rows of `menu` from index `from` on: a row's own paste row when its
// submenu holds one, else the row itself when it has an action, else the first found in its submenu.
// Separators, hidden rows and rows drawn by a view (the search row; the translation row is kept) are
// passed over. Null when no row qualifies.
MenuItemPtr firstMenuSearchResult(const Menu& menu, std::size_t from = 0);

}  // namespace corvane
