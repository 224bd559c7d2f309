// Reads the RTF that clipboards carry (word processors, browsers, text editors) into rich text: text
// in the document's code page and \u escapes, character formatting with the colour table, hyperlink
// fields and text-list paragraphs. Tables of fonts and styles, pictures, objects, headers and every
// destination it does not know are skipped. Never reads past the data.
#pragma once

#include <string_view>
#include <variant>

#include "platform/rich_text.h"

namespace corvane {

enum class RtfReadError {
    missingHeader,        // the data does not start with "{\rtf"
    unbalancedBraces,     // the data ends inside a group
    nestingTooDeep,       // more than kMaxRtfNesting groups inside one another
    parameterOutOfRange,  // a numeric parameter beyond 32 bits, or beyond what its word allows
    truncated,            // an escape or binary data cut off by the end of the data
};

// Groups deeper than this are refused: real documents stay far below, and the bound keeps the
// reader's memory small on hostile input.
inline constexpr std::size_t kMaxRtfNesting = 128;

std::variant<RichText, RtfReadError> readRtf(std::string_view data);

}  // namespace corvane
