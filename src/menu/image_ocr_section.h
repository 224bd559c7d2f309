// The recognised-text section of an image clip's submenu: while the text is being recognised a
// disabled progress row, afterwards a row that pastes the whole text and one for each of its first
// distinct lines.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "platform/menu.h"

namespace corvane {

// At most this many single lines are offered, however long the text.
inline constexpr std::size_t kImageOCRMaxLineItems = 8;

// Appends the section to `submenu`; false when it appended nothing. While pending: a separator, the
// header and the disabled progress row (tagged recognizingItemTag). With a text: a separator, the
// header, the paste-all row and one row for each of the first eight distinct lines (none for a
// one-line text). The paste rows send pasteContextValue to `target` with their text; while masking is
// on a line's title shows it masked, never what it pastes.
bool imageOCRMenuSection(const std::optional<std::string>& text, bool isPending, Menu& submenu,
                         bool maskingEnabled, const std::shared_ptr<MenuActionTarget>& target);

// Keeps, in order, each non-empty text that is not in `seen` yet, adding it to `seen`; texts compare by
// canonical equivalence.
std::vector<std::string> uniqueNonEmptyTexts(
    const std::vector<std::string>& texts,
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual>& seen);

}  // namespace corvane
