// Makes rich text from the bytes of one rich pasteboard payload (attributedStringFromRichData): RTF
// through our own reader, HTML through the HTML converter port. Data that cannot be read gives the
// reading error, and the caller goes on to its next payload.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/html_converter.h"
#include "platform/rich_text.h"

namespace corvane {

enum class RichDocumentType { rtfd, rtf, html };

enum class RichTextReadingError {
    unsupportedDocumentType,  // RTFD: no Linux application offers it, so there is no reader
    unreadableDocument,       // the bytes are not a document of the given type
};

using RichTextReading = std::variant<RichText, RichTextReadingError>;

// The document type of a pasteboard type, none for a type that holds no rich text.
std::optional<RichDocumentType> richDocumentType(std::string_view pasteboardType);

// The text of HTML bytes as UTF-8: a byte-order mark selects UTF-16 (either byte order) or UTF-8,
// and without one the bytes are UTF-8. Ill-formed sequences read as U+FFFD.
std::string htmlTextFromBytes(std::string_view bytes);

class RichTextReader {
  public:
    explicit RichTextReader(HtmlConverter& htmlConverter) : htmlConverter_(htmlConverter) {}

    // Runs on the main thread (the HTML converter needs it).
    RichTextReading attributedStringFromRichData(std::string_view data, RichDocumentType type);

  private:
    HtmlConverter& htmlConverter_;
};

}  // namespace corvane
