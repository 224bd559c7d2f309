/*
 * Shows the append confirmation as its own top-level window: a check mark beside a title and the
 * joined text, in a frameless tool window that takes neither focus nor clicks. setText fits the
 * text into as many lines as AppendCopyConfirmation allows for the current fonts, eliding its
 * middle by a binary search over how many characters to keep, and returns the height that holds
 * the result. setFrame fixes the window's size and position. One QPropertyAnimation on
 * windowOpacity carries every fade, and setAlpha, animateAlpha and orderOut each stop it first so
 * that no running fade overrides them.
 */
#include "paste/views/qt_append_copy_hud.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "paste/append_copy_confirmation.h"
#include "texts/catalogue.h"
#include "viewkit/screen_placement.h"
#include "viewkit/symbol_icons.h"

namespace corvane {
namespace {

using Q = QtAppendCopyHud;

// The width the text label wraps in: the panel width less both side insets, the symbol and the gap
// after it. The label is fixed to this width, so what is measured here matches what it shows.
constexpr double kTextWidth =
    AppendCopyConfirmation::kWidth - 2 * Q::kHorizontalInset - Q::kSymbolSize - Q::kRowSpacing;

// Height of the text word-wrapped at kTextWidth; the 1e7-high box only keeps the measurement from
// being cut off.
double wrappedHeight(const QFont& font, const QString& text) {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, kTextWidth, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

// The end of the text's first `bytes` bytes, moved back to the start of a UTF-8 sequence.
std::size_t headCut(std::string_view text, std::size_t bytes) {
    // UTF-8 continuation bytes are 10xxxxxx, so stepping back over them keeps a multibyte
    // character whole: with a two-byte character at bytes 2047 and 2048, a cut of 2048 becomes
    // 2047. A cut at the text's end needs no move.
    std::size_t cut = std::min(bytes, text.size());
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// The start of the text's last `bytes` bytes, moved on to the start of a UTF-8 sequence.
std::size_t tailCut(std::string_view text, std::size_t bytes) {
    // The same rule going forward: a start that falls on a continuation byte moves on to the next
    // lead byte, which drops the partial character. A text shorter than `bytes` starts at 0.
    std::size_t cut = text.size() - std::min(bytes, text.size());
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    return cut;
}

// `count` units of the start of `text` (or of its end, `fromEnd`), never half a surrogate pair.
QString part(const QString& text, qsizetype count, bool fromEnd) {
    // At the start, a last kept unit that is a high surrogate is dropped. At the end, a first kept
    // unit that is a low surrogate is dropped. Taking the whole text (count equal to its size)
    // splits nothing, so it is left alone.
    count = std::min(count, text.size());
    if (!fromEnd) {
        if (count > 0 && text.at(count - 1).isHighSurrogate()) --count;
        return text.left(count);
    }
    if (count > 0 && count < text.size() && text.at(text.size() - count).isLowSurrogate()) --count;
    return text.right(count);
}

// The text when it fits in the lines; else its start and end around "…", as much of both as fits. Only a
// bounded head and tail of the text are ever converted and laid out, so the cost does not grow with it:
// a text longer than both together never fits whole.
QString middleElided(const QFont& font, std::string_view text, int lines) {
    // Height of `lines` full lines, with half a pixel of slack for rounding: at a line spacing of
    // 17 and three lines, the limit is 51.5.
    const double limit = QFontMetricsF(font).lineSpacing() * lines + 0.5;
    const std::size_t span = QtAppendCopyHud::kElisionSpanBytes;
    // Above 2 × 2048 = 4096 bytes, only the first and last 2048 are converted. Below that, tail is
    // head itself, so a candidate takes the start and end of the one whole string.
    const bool bounded = text.size() > 2 * span;
    const QString head = QString::fromUtf8(text.substr(0, bounded ? headCut(text, span) : text.size()));
    const QString tail = bounded ? QString::fromUtf8(text.substr(tailCut(text, span))) : head;
    // Only an unbounded text can be returned whole; a bounded one goes straight to elision.
    if (!bounded && wrappedHeight(font, head) <= limit) return head;
    // `kept` units are split between both ends, with the start getting the odd one: kept 5 takes 3
    // from the head and 2 from the tail. Surrogate trimming can keep one unit fewer.
    const auto candidate = [&](qsizetype kept) {
        return part(head, (kept + 1) / 2, false) + QStringLiteral("…") + part(tail, kept / 2, true);
    };
    qsizetype low = 0;
    // The upper bound of the search is every converted unit. For an unbounded text, kept equal to
    // its size rebuilds the whole text with "…" inside, which was already found too tall.
    qsizetype high = bounded ? head.size() + tail.size() : head.size();
    // Binary search for the largest kept whose candidate fits, taking height as growing with kept.
    // Rounding the midpoint up means that low = kept always moves forward. When nothing fits, low
    // stays 0 and only "…" is shown.
    while (low < high) {
        const qsizetype kept = (low + high + 1) / 2;
        if (wrappedHeight(font, candidate(kept)) <= limit) {
            low = kept;
        } else {
            high = kept - 1;
        }
    }
    return candidate(low);
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

}  // namespace

// The window behind the HUD. The labels and the animation are its Qt children, so they go with it
// when the unique_ptr deletes it.
class QtAppendCopyHud::Window : public QWidget {
  public:
    // Stays on top, has no frame, never takes focus and passes all input through; bypassing the
    // window manager keeps X11 from decorating or placing it.
    explicit Window(bool translucent)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                               Qt::X11BypassWindowManagerHint),
          translucent_(translucent) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Without a compositor the background stays opaque, and paintEvent draws a square panel.
        if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("Corvane append confirmation"));

        symbol = new QLabel(this);
        // One pixel taller than the symbol, the same kSymbolSize + 1 that setText reports as the
        // symbol's height; the pixmap sits at its bottom.
        symbol->setFixedSize(static_cast<int>(kSymbolSize), static_cast<int>(kSymbolSize) + 1);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        title = new QLabel(this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(sized(QApplication::font(), kTitlePointSize, true));
        title->setText(QString::fromStdString(texts::appendCopyHudTitle()));
        text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setFont(sized(QApplication::font(), kTextPointSize, false));
        // Fixed to kTextWidth so that the label wraps where wrappedHeight measured.
        text->setFixedWidth(static_cast<int>(kTextWidth));
        QPalette secondary = text->palette();
        // Secondary text: the theme's text color at 60 % opacity.
        secondary.setColor(QPalette::WindowText, withAlpha(secondary.color(QPalette::WindowText), 0.6));
        text->setPalette(secondary);

        auto* column = new QVBoxLayout;
        column->setSpacing(static_cast<int>(kColumnSpacing));
        column->addWidget(title);
        column->addWidget(text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(static_cast<int>(kHorizontalInset), static_cast<int>(kVerticalInset),
                                static_cast<int>(kHorizontalInset), static_cast<int>(kVerticalInset));
        row->setSpacing(static_cast<int>(kRowSpacing));
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addLayout(column, 1);
        row->setAlignment(Qt::AlignTop);
        drawSymbol();
        // Animates the window's own opacity; it is parented to the window, which deletes it.
        fade = new QPropertyAnimation(this, "windowOpacity", this);
    }

    QLabel* symbol = nullptr;
    QLabel* title = nullptr;
    QLabel* text = nullptr;
    QPropertyAnimation* fade = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor background = palette().color(QPalette::Window);
        // Opaque: a square fill with a thin outline drawn a quarter pixel inside the edges, so the
        // outline is not clipped.
        if (!translucent_) {
            painter.fillRect(rect(), background);
            painter.setPen(QPen(withAlpha(palette().color(QPalette::Mid), 0.24), kOutlineWidth));
            painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
            return;
        }
        // Translucent: the same outline around a rounded shape filled at 85 % of the window color.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF shape = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
        painter.fillPath(path, withAlpha(background, 0.85));
        painter.setPen(QPen(withAlpha(palette().color(QPalette::Mid), 0.24), kOutlineWidth));
        painter.drawPath(path);
    }

  private:
    // The check mark in green: the theme's symbol or the bundled drawing, tinted.
    void drawSymbol() {
        // Drawn at twice the symbol's pixels with a device pixel ratio of 2, so it stays
        // kSymbolSize logical pixels but is sharp on high-density screens.
        const int side = static_cast<int>(kSymbolSize);
        QIcon icon;
        if (const SymbolIcon* entry = findSymbolIcon("checkmark.circle.fill"))
            icon = themeIconForSymbol(*entry);
        if (icon.isNull()) icon = QIcon(QStringLiteral(":/icons/checkmark.circle.fill.svg"));
        QPixmap pixmap(side * 2, side * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        if (!icon.isNull()) {
            icon.paint(&painter, QRect(0, 0, side, side));
            // SourceIn paints the green only where the icon has drawn pixels, which tints its
            // shape.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRect(0, 0, side, side), QColor(52, 199, 89));
        } else {
            // With neither a theme icon nor the bundled image, a plain green disc is drawn
            // instead.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(52, 199, 89));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRectF(0, 0, side, side));
        }
        painter.end();
        symbol->setPixmap(pixmap);
    }

    bool translucent_;
};

QtAppendCopyHud::QtAppendCopyHud(bool translucent) : window_(std::make_unique<Window>(translucent)) {
    window_->resize(static_cast<int>(AppendCopyConfirmation::kWidth), 88);
}

QtAppendCopyHud::~QtAppendCopyHud() = default;

double QtAppendCopyHud::setText(const std::string& text) {
    const QFont& font = window_->text->font();
    // What AppendCopyConfirmation needs to size the panel: the inset, the title height, the column
    // spacing, the text's line spacing and the symbol's height as its label has it.
    const AppendCopyConfirmation::ContentMetrics metrics{
        kVerticalInset, QFontMetricsF(window_->title->font()).height(), kColumnSpacing,
        QFontMetricsF(font).lineSpacing(), kSymbolSize + 1};
    // Fonts larger than the design's leave room for fewer whole lines, never for two and a half.
    const QString shown =
        middleElided(font, text, AppendCopyConfirmation::textLinesThatFit(metrics, kMaxTextLines));
    window_->text->setText(shown);
    // The height for the text as actually shown, measured with the same wrapping the label uses.
    return AppendCopyConfirmation::fittingHeight(metrics, wrappedHeight(font, shown));
}

void QtAppendCopyHud::setFrame(const PanelFrame& frame) {
    // Rounded to whole pixels; the fixed size keeps the layout from growing the window.
    const int width = static_cast<int>(std::lround(frame.size.width));
    const int height = static_cast<int>(std::lround(frame.size.height));
    window_->setFixedSize(width, height);
    // desktopTopLeft turns the frame's origin and height into the window's top-left position.
    window_->move(desktopTopLeft(frame.origin, frame.size.height));
}

void QtAppendCopyHud::setAlpha(double alpha) {
    // Stopped first, or a running fade would overwrite the opacity on its next step.
    window_->fade->stop();
    window_->setWindowOpacity(alpha);
}

void QtAppendCopyHud::animateAlpha(double alpha, double duration, bool easeOut) {
    window_->fade->stop();
    // The duration arrives in seconds and is converted to milliseconds. Starting from the current
    // opacity lets a fade that interrupts another continue from where it stood.
    window_->fade->setDuration(static_cast<int>(std::lround(duration * 1000)));
    window_->fade->setStartValue(window_->windowOpacity());
    window_->fade->setEndValue(alpha);
    window_->fade->setEasingCurve(easeOut ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    window_->fade->start();
}

void QtAppendCopyHud::orderFront() {
    window_->show();
    window_->raise();
}

void QtAppendCopyHud::orderOut() {
    // Stopped so that it does not keep changing the opacity of a hidden window.
    window_->fade->stop();
    window_->hide();
}

QWidget* QtAppendCopyHud::window() const {
    return window_.get();
}

std::string QtAppendCopyHud::shownText() const {
    // The label's text, so after any elision.
    return window_->text->text().toStdString();
}

}  // namespace corvane
