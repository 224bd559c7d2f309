#include "paste/translated_row_view.h"

namespace corvane {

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
