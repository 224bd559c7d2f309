// Custom rows for tests: each view is a record of what the row was asked to show.
#pragma once

#include "base/text.h"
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

// A search row whose field tests can type into. The caret is a UTF-16 offset, as desktop text fields
// count it; the field is in a window while `inWindow` says so (the menu shows it).
struct SimMenuSearchFieldView : SimMenuItemView, MenuSearchFieldView {
    std::string text;
    std::string placeholder;
    ScreenRect containerFrame;
    ScreenRect fieldFrame;
    bool container = true;
    bool inWindow = true;
    bool focused = false;
    std::size_t caret = 0;  // UTF-16 code units from the start
    int focusRequests = 0;
    std::function<void(const std::string&)> edited;

    bool hasContainer() const override { return container; }
    void setContainerFrame(const ScreenRect& frame) override { containerFrame = frame; }
    void setFieldFrame(const ScreenRect& frame) override { fieldFrame = frame; }
    std::string stringValue() const override { return text; }
    bool isInWindow() const override { return inWindow; }
    bool makeFirstResponder() override {
        ++focusRequests;
        if (inWindow) focused = true;
        return focused;
    }
    bool hasKeyboardFocus() const override { return focused; }
    void moveCaretToEnd() override { caret = utf16Length(text); }
    void insertTypedText(const std::string& typed) override {
        const auto units = toUtf16(text);
        const auto at = std::min(caret, units.size());
        text = fromUtf16(units.substr(0, at)) + typed + fromUtf16(units.substr(at));
        caret = at + utf16Length(typed);
        if (edited) edited(text);
    }
    // Typing as the user does: into the field at its caret.
    void type(const std::string& typed) { insertTypedText(typed); }
    // Deletes the character before the caret (a whole surrogate pair), as Backspace does.
    void backspace() {
        auto units = toUtf16(text);
        auto at = std::min(caret, units.size());
        if (at == 0) return;
        std::size_t from = at - 1;
        if (from > 0 && units[from] >= 0xDC00 && units[from] <= 0xDFFF) --from;
        units.erase(from, at - from);
        text = fromUtf16(units);
        caret = from;
        if (edited) edited(text);
    }
};

class SimMenuItemViewFactory : public MenuItemViewFactory {
  public:
    MenuSearchRow searchFieldRowView(const std::string& text, const std::string& placeholder, double rowWidth,
                                     double rowHeight, const ScreenRect& fieldFrame,
                                     std::function<void(const std::string&)> edited) override {
        auto view = std::make_shared<SimMenuSearchFieldView>();
        view->kind = "searchField";
        view->text = text;
        view->caret = utf16Length(text);
        view->placeholder = placeholder;
        view->width = rowWidth;
        view->height = rowHeight;
        view->containerFrame = {0, 0, rowWidth, rowHeight};
        view->fieldFrame = fieldFrame;
        view->edited = std::move(edited);
        ++searchRowsMade;
        return {view, view};
    }
    int searchRowsMade = 0;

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
