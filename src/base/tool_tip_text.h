// What a tool tip shows of a text that may be very long (a clip, a snippet, a translation).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// What a tool tip shows of a text that may be very long: its first kToolTipLines lines of at most
// kToolTipLineCharacters characters each (a longer line is broken after its last blank within that
// width, else after that many characters; any line break of the text is a line feed), and "…" at the
// end when the text goes on. Clusters are bounded as withBoundedClusters does, and the result is
// bidiSafe. Only the head is read, so a tool tip costs the same for any length of text, and no line of
// it is wider than a screen.
inline constexpr std::size_t kToolTipLines = 20;
inline constexpr std::size_t kToolTipLineCharacters = 80;
std::string toolTipHead(std::string_view text);

}  // namespace corvane
