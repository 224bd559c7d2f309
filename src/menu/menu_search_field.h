// The status menu's search row as the menu sees it: a field inside a container view that is the row's
// view. The rebuild sizes it; typing, focus and the caret go through the same field.
#pragma once

#include "platform/menu_item_views.h"

namespace corvane {

using MenuSearchField = MenuSearchFieldView;

}  // namespace corvane
