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

// The field of a menu's search row, as the logic sees it: a one-line text field that shows plain text,
// inside a container view that is the row's view. The object behind it is the row's MenuItemView too.
class MenuSearchFieldView {
  public:
    virtual ~MenuSearchFieldView() = default;
    // False while the field is not inside a container, which then cannot be sized.
    virtual bool hasContainer() const = 0;
    // Frames in points, relative to the container (the field) and to the row (the container).
    virtual void setContainerFrame(const ScreenRect& frame) = 0;
    virtual void setFieldFrame(const ScreenRect& frame) = 0;
    // The text the field holds now (what the user typed).
    virtual std::string stringValue() const = 0;
    // Whether the field is shown in a window (an open menu), so that it can take keyboard focus.
    virtual bool isInWindow() const = 0;
    // Gives the field keyboard focus, closing the submenus open below its menu, which would hold the
    // keys; true when it has it afterwards.
    virtual bool makeFirstResponder() = 0;
    // Whether the keys typed now reach the field: it has the focus and no submenu holds the keys.
    virtual bool hasKeyboardFocus() const = 0;
    // Puts the caret after the last character of the text (an empty selection), whatever the
    // characters are made of.
    virtual void moveCaretToEnd() = 0;
    // Inserts typed text at the caret, as the keystrokes would; the edit callback hears of it.
    virtual void insertTypedText(const std::string& text) = 0;
};

// A search row: the same object as the row's view and as its field.
struct MenuSearchRow {
    std::shared_ptr<MenuItemView> view;
    std::shared_ptr<MenuSearchFieldView> field;
};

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
    // A search row `rowWidth` × `rowHeight` points holding a search field at `fieldFrame` that shows
    // `text` and, while empty, `placeholder`. `edited` hears the field's whole text after every edit
    // (each keystroke, paste or deletion), not only on Return.
    virtual MenuSearchRow searchFieldRowView(const std::string& text, const std::string& placeholder,
                                             double rowWidth, double rowHeight, const ScreenRect& fieldFrame,
                                             std::function<void(const std::string&)> edited) = 0;
};

}  // namespace corvane
