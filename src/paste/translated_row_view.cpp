/*
 * Turns a translation into what the status menu shows. It produces the head of a clip that is
 * handed to the translator, the one-line row title, and the wrapping button row whose click pastes
 * the whole text; translateSubmenuItem finds the submenu row that holds it.
 */
#include "paste/translated_row_view.h"

#include "texts/catalogue.h"

namespace corvane {

MenuItemPtr translateSubmenuItem(const Menu& menu) {
    const std::string title = texts::menuTranslate();
    for (const auto& item : menu.items())
        if (item->title() == title && item->hasSubmenu()) return item;
    return nullptr;
}

std::string_view translatedTextHead(std::string_view text) {
    if (text.size() <= kTranslatedTextLimit) return text;
    std::size_t end = kTranslatedTextLimit;
    const auto space = text.find_last_of(" \t\r\n", end);
    // Example: take a 10000-byte text whose last space at or before byte 8192 is at 7000, which
    // yields its first 7000 bytes. If that space is at 5000 instead, below the 6144 floor, the cut
    // falls at byte 8192 and moves back past any UTF-8 continuation bytes (10xxxxxx).
    if (space != std::string_view::npos && space >= kTranslatedTextLimit - kTranslatedTextLimit / 4) {
        end = space;
    } else {
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return text.substr(0, end);
}

std::string translatedRowTitle(const std::string& text) {
    std::string title;
    std::size_t end = text.size();
    if (end > kTranslatedRowTitleLimit) {
        end = kTranslatedRowTitleLimit;
        // Back to the first byte of a character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    // The extra room holds the three-byte ellipsis.
    title.reserve(end + 4);
    for (std::size_t i = 0; i < end; ++i) title.push_back(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
    if (end < text.size()) title += "\u2026";
    return title;
}

std::shared_ptr<MenuItemView> translatedClipboardMenuItemView(
    MenuItemViewFactory& views, const SharedText& text,
    std::function<void(const std::string&)> pasteFromButton) {
    return views.wrappingButtonRowView(text, kTranslatedRowWidth, kTranslatedRowHorizontalInset,
                                       kTranslatedRowVerticalInset, kTranslatedRowMinimumHeight,
                                       [text, paste = std::move(pasteFromButton)] {
                                           // An empty callback makes the click do nothing.
                                           if (paste) paste(text);
                                       });
}

}  // namespace corvane
