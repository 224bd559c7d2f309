// The rich text of a clip's preview card: drawn, never edited, selected or clicked (clicks go through
// to the card), without frame, background or margins, wrapped at the view's width.
#pragma once

#include <QTextEdit>

#include "platform/rich_text.h"

namespace corvane {

class ResourcelessTextDocument;

// The part of a rich preview a card can show: the first lines of the preview's line limit, each
// paragraph starting a line of its own and no glyph narrower than a pixel of the widest column. A long
// clip is thus never laid out whole; what is left out lies below the card's bottom edge.
RichText previewShownPart(const RichText& text);
// The height of `text` laid out as a card draws it within `width`: its own fonts and sizes, so a large
// heading takes the room it is drawn in.
double richPreviewHeight(const RichText& text, double width);

class RichClipboardPreviewText : public QTextEdit {
    Q_OBJECT
  public:
    explicit RichClipboardPreviewText(QWidget* parent = nullptr);

    // Replaces the whole text. Colours of the label and link roles follow the palette.
    void setValue(const RichText& value);
    const RichText& value() const { return value_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void refill();

    // Clipboard markup is foreign input: the document behind the view loads no resource it names.
    ResourcelessTextDocument* document_;
    RichText value_;
};

}  // namespace corvane
