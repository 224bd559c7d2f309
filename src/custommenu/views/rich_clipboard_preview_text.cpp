#include "custommenu/views/rich_clipboard_preview_text.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "custommenu/custom_menu_layout.h"
#include "viewkit/qt_rich_text.h"
#include "viewkit/resourceless_text_document.h"

namespace corvane {

namespace {

// The document a preview card draws, set up as the card sets up its own.
void setUpPreviewDocument(QTextDocument& document) {
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    QFont font = QApplication::font("QTextEdit");
    font.setPixelSize(13);
    document.setDefaultFont(font);
}

}  // namespace

RichText previewShownPart(const RichText& text) {
    constexpr std::size_t kWidestLine = 420;
    std::size_t cut = std::min(text.text.size(), std::size_t(kPreviewMaxLines) * kWidestLine);
    if (text.paragraphs.size() > std::size_t(kPreviewMaxLines))
        cut = std::min(cut, text.paragraphs[kPreviewMaxLines - 1].range.end());
    if (cut == text.text.size()) return text;
    // Never between the halves of a surrogate pair.
    if (cut > 0 && QChar::isHighSurrogate(text.text[cut - 1])) --cut;
    RichText part = text;
    part.erase(TextRange{cut, part.text.size() - cut});
    return part;
}

double richPreviewHeight(const RichText& text, double width) {
    ResourcelessTextDocument document;
    setUpPreviewDocument(document);
    fillTextDocument(document, previewShownPart(text), QApplication::palette("QTextEdit"),
                     QApplication::font("QTextEdit"));
    document.setTextWidth(width);
    return document.size().height();
}

RichClipboardPreviewText::RichClipboardPreviewText(QWidget* parent)
    : QTextEdit(parent), document_(new ResourcelessTextDocument(this)) {
    setUpPreviewDocument(*document_);
    setDocument(document_);
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

void RichClipboardPreviewText::setValue(const RichText& value) {
    value_ = value;
    refill();
}

void RichClipboardPreviewText::refill() {
    fillTextDocument(*document_, value_, palette(), font());
    // Filling leaves the caret at the end, and the view scrolls to keep the caret in sight: the card
    // shows the clip's beginning.
    QTextCursor start(document_);
    start.movePosition(QTextCursor::Start);
    setTextCursor(start);
    verticalScrollBar()->setValue(0);
}

void RichClipboardPreviewText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // The label and link colours are the palette's: a change of theme redraws the text in the new ones.
    if (event->type() == QEvent::PaletteChange && !value_.text.empty()) refill();
}

}  // namespace corvane
