// Custom rows for tests: each view is a record of what the row was asked to show.
#pragma once

#include "platform/menu_item_views.h"

namespace corvane {

struct SimMenuItemView : MenuItemView {
    std::string kind;  // "progress"
    std::string label;
    double width = 0;
    double height = 0;
    bool spinning = false;
};

class SimMenuItemViewFactory : public MenuItemViewFactory {
  public:
    std::shared_ptr<MenuItemView> progressRowView(const std::string& label, double width,
                                                  double height) override {
        auto view = std::make_shared<SimMenuItemView>();
        view->kind = "progress";
        view->label = label;
        view->width = width;
        view->height = height;
        view->spinning = true;
        return view;
    }
};

}  // namespace corvane
