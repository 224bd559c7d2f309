// Makes the custom rows that menus show in place of a title. The logic cannot make widgets, so it asks
// this port; the desktop gives views the presenter turns into widgets, the simulated one plain records.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/menu.h"

namespace corvane {

// The height of a wrapping row: its text's measured height raised to a whole point, plus the insets
// above and below, and never below the minimum.
inline double wrappingRowHeight(double textHeight, double verticalInset, double minimumHeight) {
    return std::max(std::ceil(textHeight) + 2 * verticalInset, minimumHeight);
}

class MenuItemViewFactory {
  public:
    virtual ~MenuItemViewFactory() = default;
    // A row of the given size in points with a small spinning indicator, started at once, 12 points from
    // the leading edge and centred vertically, and after it (8 points on) a label in the menu font and
    // the secondary text colour, ending 12 points before the trailing edge.
    virtual std::shared_ptr<MenuItemView> progressRowView(const std::string& label, double width,
                                                          double height) = 0;
    // A row `width` points wide holding a flat, left-aligned button in the menu font that wraps `text`
    // by words, with the text as its tool tip, `horizontalInset` and `verticalInset` points inside the
    // row's edges; the row is as high as wrappingRowHeight says for the text measured at
    // width − 2 × horizontalInset. A click on the button calls `clicked`.
    virtual std::shared_ptr<MenuItemView> wrappingButtonRowView(const std::string& text, double width,
                                                                double horizontalInset, double verticalInset,
                                                                double minimumHeight,
                                                                std::function<void()> clicked) = 0;
};

}  // namespace corvane
