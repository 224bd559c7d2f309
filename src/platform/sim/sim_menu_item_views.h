// Custom rows for tests: each view is a record of what the row was asked to show.
#pragma once

#include "platform/menu_item_views.h"

namespace corvane {

struct SimMenuItemView : MenuItemView {
    std::string kind;  // "progress", "wrappingButton"
    std::string label;
    double width = 0;
    double height = 0;
    bool spinning = false;
    double horizontalInset = 0;
    double verticalInset = 0;
    double minimumHeight = 0;
    std::function<void()> clicked;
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
    std::shared_ptr<MenuItemView> wrappingButtonRowView(const std::string& text, double width,
                                                        double horizontalInset, double verticalInset,
                                                        double minimumHeight,
                                                        std::function<void()> clicked) override {
        auto view = std::make_shared<SimMenuItemView>();
        view->kind = "wrappingButton";
        view->label = text;
        view->width = width;
        view->horizontalInset = horizontalInset;
        view->verticalInset = verticalInset;
        view->minimumHeight = minimumHeight;
        view->clicked = std::move(clicked);
        return view;
    }
};

}  // namespace corvane
