// A custom menu row for the desktop presenter: a view of the logic that derives from this hands the
// presenter the widget to show in place of the row's title.
#pragma once

#include "platform/menu.h"

class QWidget;

namespace corvane {

class QtMenuItemView : public MenuItemView {
  public:
    // Creates the row's widget as a child of `parent` (the QMenu showing the row). Called again for every
    // menu that shows the row, and again when the row is moved.
    virtual QWidget* createWidget(QWidget* parent) = 0;
};

}  // namespace corvane
