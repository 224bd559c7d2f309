// The desktop's custom menu rows: views that the Qt presenter turns into widgets.
#pragma once

#include "platform/menu_item_views.h"

namespace corvane {

class QtMenuItemViewFactory : public MenuItemViewFactory {
  public:
    std::shared_ptr<MenuItemView> progressRowView(const std::string& label, double width,
                                                  double height) override;
};

}  // namespace corvane
