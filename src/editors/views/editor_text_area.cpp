#include "editors/views/editor_text_area.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace corvane {

namespace {

std::u16string toU16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

QString fromU16(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

EditorTextArea::EditorTextArea(QWidget* parent) : QPlainTextEdit(parent) {
    // Text typed or pasted in is plain; the document's own undo is the user's.
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChanged, this, &EditorTextArea::documentChanged);
}

void EditorTextArea::showText(const std::string& text) {
    showing_ = true;
    const QString shown = fromU16(breaks_.load(toU16(QString::fromStdString(text))));
    setPlainText(shown);
    raw_ = document()->toRawText();
    showing_ = false;
}

std::string EditorTextArea::text() const {
    return fromU16(breaks_.restore(toU16(raw_))).toStdString();
}

void EditorTextArea::documentChanged() {
    if (showing_) return;
    const QString now = document()->toRawText();
    if (now == raw_) return;
    breaks_.update(toU16(raw_), toU16(now));
    raw_ = now;
    if (onEdit) onEdit(text());
}

void EditorTextArea::keyPressEvent(QKeyEvent* event) {
    // Return belongs to the panel's default button; with Shift or Ctrl it starts a new line (a plain
    // line break, not the widget's line separator).
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace corvane
