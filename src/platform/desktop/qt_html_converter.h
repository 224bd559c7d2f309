// The desktop HTML converter: Qt's HTML importer into a document that loads no resources, read back
// block by block into rich text.
#pragma once

#include "platform/html_converter.h"

namespace corvane {

class QtHtmlConverter : public HtmlConverter {
  public:
    // Needs a running QGuiApplication (the document's fonts); call on its thread.
    std::optional<RichText> convertHtml(std::string_view html) override;
};

}  // namespace corvane
