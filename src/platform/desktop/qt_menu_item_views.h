// The desktop's custom menu rows: views that the Qt presenter turns into widgets.
#pragma once

#include <QFont>

#include "platform/menu_item_views.h"

namespace corvane {

// The font of menu rows.
QFont menuFont();
// The height `text` takes when wrapped by words at `width` points (in the menu font by default).
double wrappedTextHeight(const std::string& text, double width, const QFont& font);
double wrappedTextHeight(const std::string& text, double width);

class QtMenuItemViewFactory : public MenuItemViewFactory {
  public:
    std::shared_ptr<MenuItemView> progressRowView(const std::string& label, double width,
                                                  double height) override;
    std::shared_ptr<MenuItemView> wrappingButtonRowView(const std::string& text, double width,
                                                        double horizontalInset, double verticalInset,
                                                        double minimumHeight,
                                                        std::function<void()> clicked) override;
    MenuSearchRow searchFieldRowView(const std::string& text, const std::string& placeholder, double rowWidth,
                                     double rowHeight, const ScreenRect& fieldFrame,
                                     std::function<void(const std::string&)> edited) override;
};

}  // namespace corvane
