// Rich text drawn by Qt: fills a text document from a RichText, with its colour roles resolved in a
// palette. Only character and paragraph formats are made; nothing the text names (a link) is loaded.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextDocument>

#include "platform/rich_text.h"

namespace corvane {

// The colour a RichText colour stands for on `palette`: the label role is the window text colour, the
// link role the palette's link colour.
QColor qtColorFor(const RichTextColor& color, const QPalette& palette);

// The character format of a run. Sizes are pixels, one per point; `baseFont` gives the family (the
// desktop's general font, which the document's own font stands for too).
QTextCharFormat qtCharFormatFor(const RichTextAttributes& attributes, const QPalette& palette,
                                const QFont& baseFont);

// Replaces the document's whole content with `text`: one block per paragraph, paragraphs of a text list
// as items of a bulleted list. Text without a font of its own takes the document's default font.
void fillTextDocument(QTextDocument& document, const RichText& text, const QPalette& palette,
                      const QFont& baseFont);

}  // namespace corvane
