#include "platform/desktop/qt_html_converter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>
#include <QTextList>
#include <cmath>

#include "viewkit/resourceless_text_document.h"

namespace corvane {

namespace {

// Text without a size of its own is 12 points, as in the other importers.
constexpr double kDefaultPointSize = 12;

std::optional<RichTextColor> colorOf(const QBrush& brush) {
    if (brush.style() == Qt::NoBrush) return std::nullopt;
    QColor color = brush.color().toRgb();
    RichTextColor result = RichTextColor::rgb(color.red(), color.green(), color.blue());
    result.alpha = static_cast<std::uint8_t>(color.alpha());
    return result;
}

double pointSizeOf(const QTextCharFormat& format) {
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        return format.fontPointSize();
    }
    if (format.hasProperty(QTextFormat::FontPixelSize) &&
        format.intProperty(QTextFormat::FontPixelSize) > 0) {
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;  // CSS pixels are 3/4 point
    }
    // Headings and <big>/<small> carry a relative step instead of a size.
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        return kDefaultPointSize * std::pow(1.2, format.intProperty(QTextFormat::FontSizeAdjustment));
    }
    return kDefaultPointSize;
}

RichTextAttributes attributesOf(const QTextCharFormat& format) {
    RichTextAttributes attributes;
    attributes.font =
        RichTextFont{pointSizeOf(format), format.fontWeight() >= QFont::DemiBold, format.fontItalic(), false};
    attributes.underline = format.fontUnderline();
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.link = format.anchorHref().toStdString();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.foreground = colorOf(format.foreground());
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        attributes.background = colorOf(format.background());
    return attributes;
}

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::optional<RichText> QtHtmlConverter::convertHtml(std::string_view html) {
    ResourcelessTextDocument document;
    document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));

    RichTextBuilder builder;
    // The text is shorter than its markup.
    builder.reserve(html.size() / 2);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // The line feed ends the paragraph before it and takes that paragraph's look.
            builder.append(u'\n', attributesOf(block.previous().charFormat()));
            builder.closeParagraph(block.previous().textList() != nullptr);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString text = fragment.text();
            // Images and other objects leave a replacement character that previews do not show.
            text.remove(QChar::ObjectReplacementCharacter);
            builder.append(unitsOf(text), attributesOf(fragment.charFormat()));
        }
    }
    return builder.finish(document.lastBlock().textList() != nullptr);
}

}  // namespace corvane
