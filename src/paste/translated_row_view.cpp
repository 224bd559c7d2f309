#include "paste/translated_row_view.h"

#include "texts/catalogue.h"

namespace corvane {

MenuItemPtr translateSubmenuItem(const Menu& menu) {
    const std::string title = texts::menuTranslate();
    for (const auto& item : menu.items())
        if (item->title() == title && item->hasSubmenu()) return item;
    return nullptr;
}

std::shared_ptr<MenuItemView> translatedClipboardMenuItemView(
    MenuItemViewFactory& views, const std::string& text,
    std::function<void(const std::string&)> pasteFromButton) {
    return views.wrappingButtonRowView(text, kTranslatedRowWidth, kTranslatedRowHorizontalInset,
                                       kTranslatedRowVerticalInset, kTranslatedRowMinimumHeight,
                                       [text, paste = std::move(pasteFromButton)] {
                                           if (paste) paste(text);
                                       });
}

}  // namespace corvane
