// Converts an HTML document into rich text. The desktop converter lays text out with the GUI
// toolkit, so it runs on the main thread of a running GUI application. No converter ever loads a
// resource (image, style sheet) that the document names: clip HTML is foreign input, and a named
// file may be a FIFO that never answers or a device that never ends.
#pragma once

#include <optional>
#include <string_view>

#include "platform/rich_text.h"

namespace corvane {

class HtmlConverter {
  public:
    virtual ~HtmlConverter() = default;
    // `html` is UTF-8 (ill-formed sequences read as U+FFFD). None when the document cannot be read.
    virtual std::optional<RichText> convertHtml(std::string_view html) = 0;
};

}  // namespace corvane
