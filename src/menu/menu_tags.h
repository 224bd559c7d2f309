// The tags that mark status-menu rows for the code that reads the open menu back (option mode, the
// on-demand submenus, the custom panel). Every other row has tag 0.
#pragma once

namespace corvane {

// Rows that paste a clip or snippet: the flat clip and snippet rows and the first paste row of each
// action submenu.
inline constexpr int entryItemTag = 4101;
// The translated-text row and the row shown while a translation runs.
inline constexpr int translationItemTag = 4102;
// The row shown while an image's text is being recognised.
inline constexpr int recognizingItemTag = 4103;
// The row of the recent clips that says the history is still being read.
inline constexpr int historyLoadingItemTag = 4104;

}  // namespace corvane
