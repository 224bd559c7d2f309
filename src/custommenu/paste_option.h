// The paste-option buttons of a clip's submenu as plain functions: which bundled picture stands for an
// option's symbol, how its title is laid out on the button's two lines, and how high the buttons are.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The application's own artwork drawn instead of a symbol ("doc.plaintext" → "PasteOption.plainText",
// "pencil" → "PasteOption.edit", "paintbrush" → "PasteOption.imageEdit", "clipboard" →
// "PasteOption.keepClipboard"); none for any other symbol, which is drawn as the symbol itself.
std::optional<std::string> pasteOptionAssetName(std::string_view systemImage);

// A title on two lines joined by a line feed. Words are the pieces between runs of whitespace; with two
// or more words the break goes between whole words where the two lines' lengths (words joined by one
// blank) differ least, the earliest break winning a tie. A title of fewer than two words is cut after
// half its characters (at least one). Characters are user-perceived characters, so an accented letter
// or an emoji is never cut apart. An empty title gives a line feed alone.
std::string twoLineLabel(std::string_view title);

// The strip's sizes. A button holds its icon frame (at most 32) over its two label lines, 5 between
// them and 7 above and below, and is at least 78 high however small its label; the strip adds 4 above
// and below its buttons.
inline constexpr double kPasteOptionLabelLineHeight = 13;
constexpr double pasteOptionButtonHeight(double labelLineHeight) {
    return std::max(78.0, 7 + 32 + 5 + 2 * labelLineHeight + 7);
}
constexpr double pasteOptionStripHeight(double labelLineHeight) {
    return pasteOptionButtonHeight(labelLineHeight) + 2 * 4;
}

}  // namespace corvane
