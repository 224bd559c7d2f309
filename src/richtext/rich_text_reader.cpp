/*
 * Picks a document type for a pasteboard type and turns HTML bytes into UTF-8 by their byte-order
 * mark. It hands a payload to readRtf or to the HTML converter, and turns either one's failure
 * into a reading error.
 */
#include "richtext/rich_text_reader.h"

#include "base/text.h"
#include "platform/pasteboard.h"
#include "richtext/rtf_reader.h"

namespace corvane {

std::optional<RichDocumentType> richDocumentType(std::string_view pasteboardType) {
    if (pasteboardType == PasteboardType::Rtfd) return RichDocumentType::rtfd;
    if (pasteboardType == PasteboardType::Rtf) return RichDocumentType::rtf;
    if (pasteboardType == PasteboardType::Html) return RichDocumentType::html;
    return std::nullopt;
}

namespace {

std::string utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Bytes are taken in pairs. Little-endian 41 00 gives second << 8 | first = 0x0041, an 'A';
    // big-endian 00 41 gives the same unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    // A lone last byte is half a code unit.
    if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
    return fromUtf16(units);  // unpaired surrogates become U+FFFD there
}

}  // namespace

std::string htmlTextFromBytes(std::string_view bytes) {
    // Each mark is cut off before conversion so that it does not reach the text. The three marks
    // start with different bytes, so the order of the checks does not matter.
    if (bytes.starts_with("\xEF\xBB\xBF")) return validUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return utf16BytesToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return utf16BytesToUtf8(bytes.substr(2), true);
    return validUtf8(bytes);
}

RichTextReading RichTextReader::attributedStringFromRichData(std::string_view data, RichDocumentType type) {
    switch (type) {
        case RichDocumentType::rtfd:
            return RichTextReadingError::unsupportedDocumentType;
        case RichDocumentType::rtf: {
            auto read = readRtf(data);
            // The specific RtfReadError (missing header, nesting, truncation, a parameter out of
            // range) is dropped here; the caller only learns that the document could not be read.
            if (auto* text = std::get_if<RichText>(&read)) return std::move(*text);
            return RichTextReadingError::unreadableDocument;
        }
        case RichDocumentType::html: {
            auto converted = htmlConverter_.convertHtml(htmlTextFromBytes(data));
            if (!converted) return RichTextReadingError::unreadableDocument;
            return std::move(*converted);
        }
    }
    // Reached only for a value outside the three enumerators.
    return RichTextReadingError::unsupportedDocumentType;
}

}  // namespace corvane
