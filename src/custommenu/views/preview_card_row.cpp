/*
 * Builds the card that previews a clip. PreviewCardRow picks text or image from the node's
 * presentation, lays a caption and the content out inside fixed paddings, and paints the rounded
 * card itself, tinted when setLit says it is lit. Rich text goes to a RichClipboardPreviewText.
 * Plain text goes to PlainPreviewText, which wraps it paragraph by paragraph up to its height and
 * kPreviewMaxLines, and ends the last line with an ellipsis when more text follows. Pictures are
 * decoded on the global thread pool into a ClipPreviewPicture held through shared_ptr; the result
 * comes back to the main thread through a queued call and a weak pointer, and the view repaints
 * once it is there. Child widgets let mouse events through, so the row's own press and release
 * handlers receive a click anywhere on the card.
 */
#include "custommenu/views/preview_card_row.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/tool_tip_text.h"
#include "custommenu/custom_menu_layout.h"
#include "custommenu/views/custom_menu_palette.h"
#include "custommenu/views/rich_clipboard_preview_text.h"
#include "menu/clip_preview_picture.h"
#include "texts/catalogue.h"
#include "viewkit/qt_image.h"

namespace corvane {

namespace {

constexpr int kRowPadding = 5;
constexpr int kCardPadding = 10;
constexpr int kCardSpacing = 7;
constexpr int kCaptionHeight = 14;
constexpr int kCaptionPixels = 11;
constexpr int kCaptionSymbol = 12;
constexpr int kTextPixels = 13;
constexpr int kShortcutPixels = 11;
// The content width of a card in the root column, the widest a card is.
static_assert(kRowPadding + kCardPadding == kPreviewTextInset, "the height is measured at the text's width");
// 420 − 2 × (5 + 10) = 390 px.
constexpr double kWidestCardContent = 420 - 2 * (kRowPadding + kCardPadding);
// Caption, spacing and the card's padding: what a row has besides its content.
constexpr int kChromeHeight = kCardPadding + kCaptionHeight + kCardSpacing + kCardPadding;

// Scales the colour's existing alpha: a colour at 0.5 alpha scaled by 0.10 ends at 0.05.
QColor colorWithAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QFont fontOfPixels(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The row's press and release handlers receive the click in place of this widget.
void passClicksThrough(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}

// A small symbol and a bold label in the secondary text colour, pushed to the left by the trailing
// stretch.
QWidget* caption(const std::string& symbol, const std::string& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    passClicksThrough(row);
    row->setFixedHeight(kCaptionHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QPalette secondary = parent->palette();
    secondary.setColor(QPalette::Text, customMenuSecondaryTextColor(parent->palette()));
    secondary.setColor(QPalette::WindowText, customMenuSecondaryTextColor(parent->palette()));
    auto* icon = new QLabel(row);
    passClicksThrough(icon);
    icon->setFixedSize(kCaptionSymbol, kCaptionSymbol);
    icon->setPixmap(
        pixmapForImage(ImageRef{symbol, nullptr, true}, QSize(kCaptionSymbol, kCaptionSymbol), secondary));
    layout->addWidget(icon);
    auto* label = new QLabel(QString::fromStdString(text), row);
    passClicksThrough(label);
    label->setFont(fontOfPixels(label->font(), kCaptionPixels, QFont::DemiBold));
    label->setPalette(secondary);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

}  // namespace

// Plain text from the top left, wrapped at the width, at most the preview's line limit: a long clip is
// laid out only as far as it is shown. When the text goes on past the lines that fit (or past the part
// of a long clip it was given, `goesOn`), the last line shown ends in "…".
class PlainPreviewText : public QWidget {
  public:
    PlainPreviewText(QString text, bool goesOn, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), goesOn_(goesOn) {
        passClicksThrough(this);
        setFont(fontOfPixels(font(), kTextPixels));
    }

    // The lines as they are drawn at the present size.
    QStringList shownLines() const {
        QStringList shown;
        // Runs the same layout pass as paintEvent, so the lines returned match what is drawn at
        // the current size.
        for (const auto& line : layOut()) shown << line.text;
        return shown;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        // Each line is drawn on its baseline, which is the line's top plus the font's ascent.
        for (const auto& line : layOut())
            painter.drawText(QPointF(0, line.top + metrics.ascent()), line.text);
    }

  private:
    struct Line {
        QString text;
        double top = 0;
    };

    std::vector<Line> layOut() const {
        std::vector<Line> lines;
        const QFontMetricsF metrics(font());
        const double spacing = metrics.lineSpacing();
        // As many whole lines as the height holds (at least one), and no more than the preview's limit.
        const int room = std::clamp(int((height() + 0.5) / spacing), 1, kPreviewMaxLines);
        QTextOption option;
        // Words longer than the width are broken wherever they must be.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        qsizetype start = 0;
        // Where the text not yet shown starts, once the lines are full.
        qsizetype rest = -1;
        // `<=` makes empty text run once, giving one empty line; a trailing newline likewise
        // yields a final empty paragraph.
        while (start <= text_.size()) {
            qsizetype end = text_.indexOf(QLatin1Char('\n'), start);
            if (end < 0) end = text_.size();
            const QString paragraph = text_.mid(start, end - start);
            QTextLayout layout(paragraph, font());
            layout.setTextOption(option);
            layout.beginLayout();
            bool any = false;
            while (true) {
                QTextLine line = layout.createLine();
                if (!line.isValid()) break;
                // With the room full, the first line that does not fit marks `rest`, as an offset
                // into the whole text rather than the paragraph.
                if (int(lines.size()) == room) {
                    rest = start + line.textStart();
                    break;
                }
                any = true;
                // The line's length is only known once its width is set, so the text is taken
                // after this call.
                line.setLineWidth(width());
                lines.push_back({paragraph.mid(line.textStart(), line.textLength()), lines.size() * spacing});
            }
            layout.endLayout();
            if (rest >= 0) break;
            // An empty paragraph creates no line but still takes a blank one, unless the room is
            // full; then `rest` points at that paragraph.
            if (!any) {
                if (int(lines.size()) == room) {
                    rest = start;
                    break;
                }
                lines.push_back({QString(), lines.size() * spacing});
            }
            // Stops after the last paragraph; otherwise it continues past the newline.
            if (end >= text_.size()) break;
            start = end + 1;
        }
        if ((rest >= 0 || goesOn_) && !lines.empty()) {
            // The last line and what follows it, cut to the width with an ellipsis.
            Line& last = lines.back();
            QString tail = last.text;
            if (rest >= 0)
                tail += QLatin1Char(' ') + text_.mid(rest, 512).replace(QLatin1Char('\n'), QLatin1Char(' '));
            tail = tail.trimmed();
            QString elided = metrics.elidedText(tail, Qt::ElideRight, width());
            // When the tail already fits, elidedText adds no ellipsis; the tail is then elided
            // again with one appended, and the next line adds it outright if it is still missing.
            if (!elided.endsWith(QChar(0x2026)))
                elided = metrics.elidedText(tail + QChar(0x2026), Qt::ElideRight, width());
            if (!elided.endsWith(QChar(0x2026))) elided += QChar(0x2026);
            last.text = elided;
        }
        return lines;
    }

    QString text_;
    bool goesOn_;
};

namespace {

// The picture scaled to fit, centred, on the text background in a rounded frame; the frame alone until
// the picture is decoded.
class ImagePreviewView : public QWidget {
  public:
    ImagePreviewView(std::shared_ptr<ClipPreviewPicture> picture, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)) {
        passClicksThrough(this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()), 6, 6);
        // The base colour scaled to 0.58 of its alpha; before a picture is decoded, only this
        // frame shows.
        painter.fillPath(frame, colorWithAlpha(palette().color(QPalette::Active, QPalette::Base), 0.58));
        const QImage& image = picture_->picture();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
        // Clipping to the frame rounds the picture's corners as well.
        painter.setClipPath(frame);
        // An 800 × 400 image in a 390 × 100 view is drawn at 200 × 100, starting 95 px from the
        // left.
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, image);
    }

  private:
    std::shared_ptr<ClipPreviewPicture> picture_;
};

// Has `picture` decoded from `png` at `box` pixels on a worker thread, unless another card already did;
// the result is kept on the main thread.
void decodeInBackground(const std::shared_ptr<ClipPreviewPicture>& picture, const SharedBytes& png,
                        QSize box) {
    // When begin() returns false, no decode starts from here.
    if (!picture->begin()) return;
    // A weak pointer, so the worker does not keep the picture alive; when no card holds it any
    // more, the decoded image is dropped.
    std::weak_ptr<ClipPreviewPicture> weak = picture;
    QThreadPool::globalInstance()->start([weak, png, box] {
        QImage decoded = decodePreviewPicture(png.bytes(), box);
        // Queued onto the application object, so finish() runs on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, decoded = std::move(decoded)]() mutable {
                if (auto strong = weak.lock()) strong->finish(std::move(decoded));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

PreviewCardRow::PreviewCardRow(const CustomMenuNode& node, int rowHeight, std::function<void()> onActivate,
                               std::function<void(bool hovering)> onHover, QWidget* parent)
    : QWidget(parent),
      kind_(std::holds_alternative<CustomMenuNodePresentation::ImagePreview>(node.presentation.value)
                ? Kind::image
                : Kind::text),
      onActivate_(std::move(onActivate)),
      onHover_(std::move(onHover)) {
    // At least the 41 px of chrome: a rowHeight of 30 gives a 41 px row with content 0 px high,
    // and a rowHeight of 120 gives content 79 px high.
    setFixedHeight(std::max(rowHeight, kChromeHeight));
    setFocusPolicy(Qt::NoFocus);
    const int contentHeight = std::max(0, rowHeight - kChromeHeight);

    auto* card = new QVBoxLayout(this);
    // 15 px at each side, the row's padding plus the card's; the static_assert ties this inset to
    // kPreviewTextInset.
    card->setContentsMargins(kRowPadding + kCardPadding, kCardPadding, kRowPadding + kCardPadding,
                             kCardPadding);
    card->setSpacing(kCardSpacing);
    card->setAlignment(Qt::AlignTop);

    if (kind_ == Kind::text) {
        // The tooltip text is preferred over the title for the text shown, the tooltip and the
        // accessible name.
        const std::string& help = node.toolTip ? *node.toolTip : node.title;
        setToolTip(QString::fromStdString(toolTipHead(help)));
        setAccessibleName(QString::fromStdString(help));
        card->addWidget(caption("text.quote", texts::customMenuPastePreviewLabel(), this));
        auto* content = new QWidget(this);
        passClicksThrough(content);
        content->setFixedHeight(contentHeight);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(9);
        QWidget* text = nullptr;
        if (node.attributedPreview) {
            richText_ = new RichClipboardPreviewText(content);
            richText_->setValue(previewShownPart(*node.attributedPreview));
            text = richText_;
        } else {
            const std::string shown = previewShownText(help);
            plainText_ =
                new PlainPreviewText(QString::fromStdString(shown), shown.size() < help.size(), content);
            text = plainText_;
        }
        text->setFixedHeight(contentHeight);
        row->addWidget(text, 1, Qt::AlignTop);
        if (node.shortcut) {
            auto* shortcut = new QLabel(QString::fromStdString(*node.shortcut), content);
            passClicksThrough(shortcut);
            shortcut->setFont(fontOfPixels(shortcut->font(), kShortcutPixels));
            QPalette p = shortcut->palette();
            p.setColor(QPalette::WindowText, customMenuSecondaryTextColor(palette()));
            shortcut->setPalette(p);
            // The column the row's height was measured for (kPreviewShortcutColumn).
            shortcut->setMinimumWidth(kPreviewShortcutColumn - row->spacing());
            row->addWidget(shortcut, 0, Qt::AlignTop);
        }
        card->addWidget(content);
    } else {
        setToolTip(QString::fromStdString(node.title));
        setAccessibleName(QString::fromStdString(node.title));
        card->addWidget(caption("photo", texts::customMenuImagePreviewLabel(), this));
        // Without PNG bytes, an image card shows only its caption.
        if (const auto& preview = node.imagePreview; preview && !preview->png.empty()) {
            // The node's own picture object is reused when it has one, so the clip's cards share
            // one decode state.
            picture_ = preview->picture ? preview->picture : std::make_shared<ClipPreviewPicture>();
            auto* view = new ImagePreviewView(picture_, this);
            view->setFixedHeight(contentHeight);
            card->addWidget(view);
            pictureView_ = view;
            png_ = preview->png;
            // Decoded at the most the card can show: the widest column's content by this content's
            // height, in device pixels.
            const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
            // At a ratio of 2 with content 79 px high, the box is 780 × 158 pixels.
            pictureBox_ = QSize(int(std::ceil(kWidestCardContent * ratio)),
                                int(std::ceil(std::max(contentHeight, 1) * ratio)));
            requestPicture();
        }
    }
}

void PreviewCardRow::requestPicture() {
    decodeInBackground(picture_, png_, pictureBox_);
    // QPointer makes the repaint do nothing once the view has been deleted.
    QPointer<QWidget> shown = pictureView_;
    picture_->whenFinished([shown] {
        if (shown) shown->update();
    });
}

void PreviewCardRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A card kept while its picture was let go (the panel closed) has it decoded again.
    if (picture_ && !picture_->hasBegun()) requestPicture();
}

QStringList PreviewCardRow::shownTextLines() const {
    return plainText_ ? plainText_->shownLines() : QStringList();
}

const QImage& PreviewCardRow::image() const {
    // A static null image, so a reference can be returned when there is no picture.
    static const QImage none;
    return picture_ ? picture_->picture() : none;
}

QRect PreviewCardRow::cardRect() const {
    // The row's full height, inset 5 px at the left and right.
    return rect().adjusted(kRowPadding, 0, -kRowPadding, 0);
}

void PreviewCardRow::setLit(bool lit) {
    // A repeated state causes no repaint.
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void PreviewCardRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const QColor accent = colours.color(QPalette::Active, QPalette::Highlight);
    // The system separator is the window text at 10 %.
    const QColor separator = colorWithAlpha(colours.color(QPalette::Active, QPalette::WindowText), 0.10);
    const double stroke = 0.75;
    // Inset by half the 0.75 px stroke, so the stroke lies inside cardRect.
    const QRectF box = QRectF(cardRect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, 9, 9);
    painter.fillPath(shape, lit_ ? colorWithAlpha(accent, 0.13)
                                 : colorWithAlpha(colours.color(QPalette::Active, QPalette::Base), 0.72));
    painter.strokePath(shape,
                       QPen(lit_ ? colorWithAlpha(accent, 0.42) : colorWithAlpha(separator, 0.7), stroke));
}

void PreviewCardRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Only reports the hover; whether the card is lit is set through setLit.
    if (onHover_) onHover_(true);
}

void PreviewCardRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onHover_) onHover_(false);
}

void PreviewCardRow::mousePressEvent(QMouseEvent* event) {
    // A press in the side padding, or with a button other than the left one, goes to QWidget and
    // does not arm the card.
    if (event->button() != Qt::LeftButton || !cardRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void PreviewCardRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a matching press on the card goes to QWidget.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    event->accept();
    // A release outside the card cancels the click, as with a push button.
    if (!cardRect().contains(event->position().toPoint())) return;
    // Last: the callback may close the panel (the column defers anything that deletes this row).
    if (onActivate_) onActivate_();
}

}  // namespace corvane
