/*
 * Fills a QTextDocument from a RichText, a UTF-16 string with paragraph ranges and attributed
 * runs. fillTextDocument makes one block per paragraph and walks the runs with one index that only
 * moves forward, so runs are expected sorted by location and not overlapping; qtCharFormatFor and
 * qtColorFor turn a run's attributes into a character format.
 */
#include "viewkit/qt_rich_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>
#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

QColor qtColorFor(const RichTextColor& color, const QPalette& palette) {
    switch (color.role) {
        case RichTextColorRole::label:
            return palette.color(QPalette::WindowText);
        case RichTextColorRole::link:
            return palette.color(QPalette::Link);
        case RichTextColorRole::explicitColor:
            break;
    }
    // Explicit colours take the stored red, green, blue and alpha components.
    return QColor(color.red, color.green, color.blue, color.alpha);
}

QTextCharFormat qtCharFormatFor(const RichTextAttributes& attributes, const QPalette& palette,
                                const QFont& baseFont) {
    QTextCharFormat format;
    if (attributes.font) {
        // Only the family comes from baseFont; with FontPropertiesSpecifiedOnly the format carries
        // just the properties this font sets.
        QFont font(baseFont.family());
        // Points are used as pixels; a size of 0.4 rounds to 0 and is raised to 1.
        font.setPixelSize(std::max(1, int(std::lround(attributes.font->pointSize))));
        font.setBold(attributes.font->bold);
        font.setItalic(attributes.font->italic);
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    }
    if (attributes.underline) format.setFontUnderline(true);
    if (attributes.link) {
        // A mark only: the view opens nothing, and Qt loads nothing for an anchor.
        format.setAnchor(true);
        format.setAnchorHref(QString::fromStdString(*attributes.link));
    }
    if (attributes.foreground) format.setForeground(qtColorFor(*attributes.foreground, palette));
    if (attributes.background) format.setBackground(qtColorFor(*attributes.background, palette));
    return format;
}

namespace {

QString unitsToQString(const std::u16string& text, std::size_t from, std::size_t to) {
    return QString(reinterpret_cast<const QChar*>(text.data() + from), qsizetype(to - from));
}

}  // namespace

void fillTextDocument(QTextDocument& document, const RichText& text, const QPalette& palette,
                      const QFont& baseFont) {
    // Undo is off while filling so the replacement leaves no undo history; the previous setting is
    // restored at the end.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();

    // The default formats, taken before any text, start each new block, so a list or a run's
    // format does not carry into the next paragraph.
    const QTextBlockFormat plainBlock = cursor.blockFormat();
    const QTextCharFormat plainChars = cursor.charFormat();
    QTextList* list = nullptr;
    std::size_t run = 0;
    bool firstBlock = true;
    // A text without paragraphs (the builder never makes one) is shown as one paragraph.
    std::vector<RichTextParagraph> oneParagraph;
    if (text.paragraphs.empty() && !text.text.empty())
        oneParagraph.push_back({TextRange{0, text.text.size()}, false});
    for (const RichTextParagraph& paragraph : text.paragraphs.empty() ? oneParagraph : text.paragraphs) {
        const std::size_t begin = std::min(paragraph.range.location, text.text.size());
        // Ranges past the text are clamped: location 8, length 5 in a 10-unit text gives begin 8,
        // end 10.
        std::size_t end = std::min(begin + paragraph.range.length, text.text.size());
        // The line feed that ends a paragraph is the block break, not text of the block.
        if (end > begin && text.text[end - 1] == u'\n') --end;

        // The cleared document already holds one empty block, which the first paragraph fills.
        if (!firstBlock) cursor.insertBlock(plainBlock, plainChars);
        firstBlock = false;
        if (paragraph.inTextList) {
            if (list) {
                list->add(cursor.block());
            } else {
                QTextListFormat bullets;
                bullets.setStyle(QTextListFormat::ListDisc);
                // Consecutive list paragraphs join one list; any other paragraph ends it, so a
                // later list paragraph starts a new list.
                list = cursor.createList(bullets);
            }
        } else {
            list = nullptr;
        }

        std::size_t at = begin;
        while (at < end) {
            // Skips runs that end at or before `at`: with runs [0,4) and [6,9) and at 5, run moves
            // to the second.
            while (run < text.runs.size() &&
                   text.runs[run].range.location + text.runs[run].range.length <= at)
                ++run;
            std::size_t pieceEnd = end;
            QTextCharFormat format;
            if (run < text.runs.size() && text.runs[run].range.location <= at) {
                const auto& r = text.runs[run];
                pieceEnd = std::min(end, r.range.location + r.range.length);
                format = qtCharFormatFor(r.attributes, palette, baseFont);
            } else if (run < text.runs.size()) {
                pieceEnd = std::min(end, text.runs[run].range.location);
            }
            cursor.insertText(unitsToQString(text.text, at, pieceEnd), format);
            at = pieceEnd;
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

}  // namespace corvane
