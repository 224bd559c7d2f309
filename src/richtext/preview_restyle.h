// Restyles rich text for a paste preview (restylePreviewText): the desktop's general font at menu
// sizes with the source's bold and italic, the label colour, links in the link colour and underlined,
// and without the tab-delimited marker that starts each line of a text list nor the bidirectional controls
// that could make it read as another text (see bidiSafe).
#pragma once

#include "platform/rich_text.h"

namespace corvane {

// Font sizes of a preview: sizes are clamped to this range; text without a font gets the default.
inline constexpr double kPreviewMinimumPointSize = 12;
inline constexpr double kPreviewMaximumPointSize = 17;
inline constexpr double kPreviewDefaultPointSize = 13;

// The marker at the start of a list line: a tab, 1 to 12 characters that are neither a tab nor a line
// feed, and a tab.
inline constexpr const char* kListMarkerPattern = "^\t[^\t\n]{1,12}\t";

// A restyled copy; the input is not changed.
RichText restylePreviewText(const RichText& text);

}  // namespace corvane
