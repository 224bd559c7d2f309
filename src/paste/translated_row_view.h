// The translated-text row of the status menu's translation submenu (a wrapping button that pastes the
// translation when clicked) and the lookup of that submenu's row.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/shared_text.h"
#include "platform/menu_item_views.h"

namespace corvane {

inline constexpr double kTranslatedRowWidth = 420;
inline constexpr double kTranslatedRowHorizontalInset = 18;
inline constexpr double kTranslatedRowVerticalInset = 10;
inline constexpr double kTranslatedRowMinimumHeight = 26;
// The title and tool tip of the row show at most this many bytes of the translation (a clip may be
// megabytes long); its represented object and its button keep the whole text, which is what they paste.
inline constexpr std::size_t kTranslatedRowTitleLimit = 300;

// The most of a clip's text that is handed to the translator: more than the row can show of its
// translation (a screenful of lines wrapped at its width), so that a longer clip costs the translator no
// more than this, where all of it would cost seconds to be cut off.
inline constexpr std::size_t kTranslatedTextLimit = 8 * 1024;

// The part of a text that is translated: all of it within kTranslatedTextLimit bytes, else its start cut
// back to the last space or line break in the limit's final quarter (no word is cut in two), else at a
// character boundary.
std::string_view translatedTextHead(std::string_view text);

// The status menu's top-level "translate" row that has a submenu; none when there is none (a row of that
// title without a submenu is passed over).
MenuItemPtr translateSubmenuItem(const Menu& menu);

// The translation as one line of at most kTranslatedRowTitleLimit bytes, cut at a character boundary
// and ended with "…" when it was longer.
std::string translatedRowTitle(const std::string& text);

// `pasteFromButton` gets the whole text when the button is clicked; the row keeps the text shared, not
// a copy of it.
std::shared_ptr<MenuItemView> translatedClipboardMenuItemView(
    MenuItemViewFactory& views, const SharedText& text,
    std::function<void(const std::string&)> pasteFromButton);

}  // namespace corvane
