// Makes the custom rows that menus show in place of a title. The logic cannot make widgets, so it asks
// this port; the desktop gives views the presenter turns into widgets, the simulated one plain records.
#pragma once

#include <memory>
#include <string>

#include "platform/menu.h"

namespace corvane {

class MenuItemViewFactory {
  public:
    virtual ~MenuItemViewFactory() = default;
    // A row of the given size in points with a small spinning indicator, started at once, 12 points from
    // the leading edge and centred vertically, and after it (8 points on) a label in the menu font and
    // the secondary text colour, ending 12 points before the trailing edge.
    virtual std::shared_ptr<MenuItemView> progressRowView(const std::string& label, double width,
                                                          double height) = 0;
};

}  // namespace corvane
