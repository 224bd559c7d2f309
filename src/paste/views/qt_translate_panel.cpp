/*
 * Builds the translation panel's window and its contents. setContent throws away the previous
 * widgets and measures the body's wrapped height at the text width. It then asks
 * translatePanelLayout for the sizes and, when the body must scroll, measures again at a width
 * narrowed by the scroll bar. Only then does it build a header row and a scroll area holding the
 * body label. The layout it settles on is kept for the tests and fixes the window's size. frame
 * and setFrame convert between Qt geometry and placement coordinates, and the pointer queries read
 * QCursor.
 */
#include "paste/views/qt_translate_panel.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "viewkit/screen_placement.h"

namespace corvane {
namespace {

using M = TranslatePanelMetrics;

// A one-line label: text longer than the panel's text width ends in an ellipsis, and its color
// takes `alpha` as its opacity.
QLabel* oneLineLabel(const QString& text, const QFont& font, double alpha, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, static_cast<int>(M::textWidth)));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(alpha));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace

class QtTranslatePanel::Window : public QWidget {
  public:
    // Unlike the append HUD, this window does not pass input through, so its scroll area takes the
    // wheel and the scroll bar.
    explicit Window(bool translucent)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
          translucent_(translucent) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("Corvane translation"));
    }

    QScrollArea* scroll = nullptr;
    QLabel* text = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor background = palette().color(QPalette::Window);
        if (!translucent_) {
            painter.fillRect(rect(), background);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // Rounded background at translucentOpacity (0.92) of the window color; opaque panels are
        // filled square instead.
        background.setAlphaF(static_cast<float>(M::translucentOpacity));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), M::cornerRadius, M::cornerRadius);
        painter.fillPath(path, background);
    }

  private:
    bool translucent_;
};

QtTranslatePanel::QtTranslatePanel(bool translucent) : window_(std::make_unique<Window>(translucent)) {}

QtTranslatePanel::~QtTranslatePanel() = default;

PanelSize QtTranslatePanel::setContent(const TranslatePanelContent& content) {
    // A new content tree each time, replacing the previous one.
    delete window_->layout();
    for (auto* child : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;

    const QFont base = QApplication::font();
    auto* title = oneLineLabel(QString::fromStdString(content.title), sized(base, M::titlePointSize, true),
                               1.0, window_.get());
    auto* subtitle = oneLineLabel(QString::fromStdString(content.subtitle),
                                  sized(base, M::subtitlePointSize, false), 0.6, window_.get());
    auto* header = new QHBoxLayout;
    header->setSpacing(static_cast<int>(M::spacing));
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addWidget(subtitle, 0, Qt::AlignBaseline);
    header->addStretch(1);
    // The header row's natural size: both labels' size hints plus the spacing between them.
    const QSize headerSize(
        title->sizeHint().width() + static_cast<int>(M::spacing) + subtitle->sizeHint().width(),
        std::max(title->sizeHint().height(), subtitle->sizeHint().height()));

    // The body uses the font the desktop gives menus.
    const QFont bodyFont = QApplication::font("QMenu");
    const QString body = QString::fromStdString(content.body);
    // Wrapped height of the body at `width`, measured with the body font the way the label lays it
    // out.
    const auto textHeightAt = [&](double width) {
        return QFontMetricsF(bodyFont)
            .boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body)
            .height();
    };
    double textWidth = M::textWidth;
    layout_ = translatePanelLayout(textHeightAt(textWidth), headerSize.width(), headerSize.height());
    if (layout_.showsScroller) {
        // The scroll bar takes its room from the text area: the text wraps within what it leaves, or the
        // ends of its full lines would lie under it. Narrower, the text is only taller, so it still scrolls.
        textWidth -= window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        layout_ = translatePanelLayout(textHeightAt(textWidth), headerSize.width(), headerSize.height());
    }

    // No parent yet: setWidget below makes the scroll area own it.
    auto* text = new QLabel;
    text->setFont(bodyFont);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setText(body);
    // Fixed to the layout's document height, so the scroll range is exactly how far the text
    // extends beyond the visible part.
    text->setFixedSize(static_cast<int>(textWidth), static_cast<int>(layout_.documentHeight));
    auto* scroll = new QScrollArea(window_.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // showsScroller() reads this policy back.
    scroll->setVerticalScrollBarPolicy(layout_.showsScroller ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the label paints a background, so the panel's own background,
    // rounded or not, shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(text);
    scroll->widget()->setAutoFillBackground(false);
    // The scroll area shows visibleHeight of the text.
    scroll->setFixedHeight(static_cast<int>(layout_.visibleHeight));
    window_->scroll = scroll;
    window_->text = text;

    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(static_cast<int>(M::horizontalInset), static_cast<int>(M::verticalInset),
                               static_cast<int>(M::horizontalInset), static_cast<int>(M::verticalInset));
    column->setSpacing(static_cast<int>(M::spacing));
    column->addLayout(header);
    column->addWidget(scroll);
    // The stretch takes up any extra height that clamping the window height adds.
    column->addStretch(1);
    window_->setFixedSize(static_cast<int>(layout_.width), static_cast<int>(layout_.height));
    if (window_->isVisible()) window_->update();
    return {layout_.width, layout_.height};
}

PanelFrame QtTranslatePanel::frame() const {
    const QRect g = window_->geometry();
    // placementOrigin converts Qt's top-left geometry back into the kind of origin that setFrame
    // takes.
    return {placementOrigin(g), {double(g.width()), double(g.height())}};
}

void QtTranslatePanel::setFrame(const PanelFrame& frame) {
    const int width = static_cast<int>(std::lround(frame.size.width));
    const int height = static_cast<int>(std::lround(frame.size.height));
    window_->setFixedSize(width, height);
    window_->move(desktopTopLeft(frame.origin, frame.size.height));
}

void QtTranslatePanel::orderFront() {
    window_->show();
    window_->raise();
}

void QtTranslatePanel::orderOut() {
    window_->hide();
}

bool QtTranslatePanel::isVisible() const {
    return window_->isVisible();
}

ScreenPoint QtTranslatePanel::pointerLocation() const {
    const QPoint pos = QCursor::pos();
    return placementPoint(pos);
}

bool QtTranslatePanel::isUnderPointer() const {
    // False while the panel is hidden, whatever the pointer's position.
    return window_->isVisible() && window_->geometry().contains(QCursor::pos());
}

QWidget* QtTranslatePanel::window() const {
    return window_.get();
}

QWidget* QtTranslatePanel::textView() const {
    return window_->text;
}

QWidget* QtTranslatePanel::scrollArea() const {
    return window_->scroll;
}

bool QtTranslatePanel::showsScroller() const {
    // False before the first setContent, when there is no scroll area yet.
    return window_->scroll && window_->scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

}  // namespace corvane
