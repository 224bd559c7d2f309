#include "custommenu/views/rich_clipboard_preview_text.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "viewkit/qt_rich_text.h"
#include "viewkit/resourceless_text_document.h"

namespace corvane {

RichClipboardPreviewText::RichClipboardPreviewText(QWidget* parent)
    : QTextEdit(parent), document_(new ResourcelessTextDocument(this)) {
    document_->setDocumentMargin(0);
    document_->setUndoRedoEnabled(false);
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
    QFont font = this->font();
    font.setPixelSize(13);
    document_->setDefaultFont(font);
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
