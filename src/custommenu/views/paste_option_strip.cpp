/*
 * Builds the strip of paste-option buttons. PasteOptionStripRow turns each node into a
 * PasteOptionIconButton, lays the buttons side by side with equal stretch, and adds a StripLine
 * hairline under them when asked. Each button paints itself into an offscreen layer (rounded fill,
 * artwork or symbol, and a label of up to two elided lines), then draws that layer onto the widget
 * at full or disabled opacity. A click reaches `onPerform` only when the button is enabled and its
 * node had a command. Keyboard selection arrives through setSelectedNode, which finds buttons by
 * the object name taken from the node id.
 */
#include "custommenu/views/paste_option_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "custommenu/paste_option.h"
#include "custommenu/views/custom_menu_palette.h"
#include "viewkit/qt_image.h"

namespace corvane {

namespace {

constexpr int kStripHorizontalPadding = 5;
constexpr int kStackSpacing = 5;
constexpr int kAssetSide = 32;
constexpr int kSymbolFrame = 30;
constexpr int kSymbolSide = 18;
// Room for two label lines; paintEvent gives each line half of it.
constexpr int kLabelHeight = static_cast<int>(2 * kPasteOptionLabelLineHeight);
constexpr double kLabelPixels = 10.5;

// Sets the alpha outright rather than scaling the colour's own alpha.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// Copies the widget's font so its family carries over; 10.5 px becomes 7.875 pt, and 7.875 × 96 /
// 72 = 10.5.
QFont labelFont(const QFont& base) {
    QFont font = base;
    // Pixel sizes are whole numbers; a fractional one goes through points (logical 96 dpi).
    font.setPointSizeF(kLabelPixels * 0.75);
    font.setWeight(QFont::Medium);
    return font;
}

class StripLine : public QWidget {
  public:
    explicit StripLine(QWidget* parent) : QWidget(parent) {
        setFixedHeight(PasteOptionStripRow::kLineHeight);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(8, 4, width() - 16, 1), customMenuSeparatorQColor(palette()));
    }
};

}  // namespace

PasteOptionIconButton::PasteOptionIconButton(std::string title, std::string systemImage, bool isEnabled,
                                             std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      title_(std::move(title)),
      systemImage_(std::move(systemImage)),
      action_(std::move(action)) {
    setEnabled(isEnabled);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kHeight);
    // The Ignored horizontal policy lets the layout hand out widths by stretch alone, so sizeHint
    // does not make any button wider than the others.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMouseTracking(true);
    // The title is also the tooltip and the accessible name, so a label cut short in paintEvent
    // can still be read whole.
    const QString text = QString::fromStdString(title_);
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
    // A button built without a command has an empty `action_` and does nothing when clicked.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (this->isEnabled() && action_) action_();
    });
}

QSize PasteOptionIconButton::sizeHint() const {
    return QSize(72, kHeight);
}

void PasteOptionIconButton::setSelected(bool selected) {
    // setSelectedNode calls this on every button; an unchanged state causes no repaint.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void PasteOptionIconButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    isHovering_ = true;
    update();
}

void PasteOptionIconButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    isHovering_ = false;
    update();
}

void PasteOptionIconButton::paintEvent(QPaintEvent*) {
    // The button is drawn as one layer of its own: the artwork multiplies with the button's fill only,
    // not with the card below, so it keeps its colours on a dark surface too; the layer then goes on
    // the surface whole, fainter when disabled.
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels: at a ratio of 2, a 72 × 60 button gets a 144 × 120
    // image, and setDevicePixelRatio keeps the drawing below in logical coordinates.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // Transparent to start, so the corners outside the rounded background stay see-through when
    // the layer is drawn.
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A disabled button keeps its active colours, only fainter.
        QPalette colours = palette();
        colours.setCurrentColorGroup(QPalette::Active);

        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 8, 8);
        // Hover and keyboard selection give the same highlight tint, but only on an enabled
        // button; any other button gets a faint window-text wash.
        painter.fillPath(background, (isHovering_ || selected_) && isEnabled()
                                         ? withAlpha(colours.color(QPalette::Highlight), 0.12)
                                         : withAlpha(colours.color(QPalette::WindowText), 0.045));

        const auto asset = pasteOptionAssetName(systemImage_);
        // Artwork fills a 32 px frame; a symbol is drawn at 18 px, centred in a 30 px frame.
        const int iconFrame = asset ? kAssetSide : kSymbolFrame;
        const int stackHeight = iconFrame + kStackSpacing + kLabelHeight;
        // Centred in the button; a button lower than the stack and its padding gives up padding first.
        const int top = (height() - stackHeight) / 2;
        const QRect iconFrameRect((width() - iconFrame) / 2, top, iconFrame, iconFrame);
        if (asset) {
            const QIcon icon = iconForImage(ImageRef{*asset, nullptr, false}, colours);
            // At this point the layer holds only the background fill, so the multiply blends the
            // artwork with that fill alone.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            icon.paint(&painter, iconFrameRect);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            const QIcon icon = iconForImage(ImageRef{systemImage_, nullptr, true}, colours);
            // The symbol is offset (30 − 18) / 2 = 6 px on each axis inside its frame.
            const QRect symbol(iconFrameRect.topLeft() +
                                   QPoint((iconFrame - kSymbolSide) / 2, (iconFrame - kSymbolSide) / 2),
                               QSize(kSymbolSide, kSymbolSide));
            icon.paint(&painter, symbol);
        }

        // Two lines at most: each half of the label on its own line, cut short with an ellipsis when
        // the button is too narrow for it.
        const QFont font = labelFont(this->font());
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(colours.color(QPalette::WindowText));
        const QStringList lines = QString::fromStdString(twoLineLabel(title_)).split(QLatin1Char('\n'));
        // A 72 px wide button leaves 62 px for the label.
        const int labelWidth = width() - 2 * kStripHorizontalPadding;
        const int labelTop = top + iconFrame + kStackSpacing;
        for (int i = 0; i < std::min<int>(int(lines.size()), 2); ++i) {
            // Line i starts i half-heights below `labelTop`; TextDontClip lets glyphs taller than
            // the half-height still show.
            const QRect line(kStripHorizontalPadding, labelTop + i * kLabelHeight / 2, labelWidth,
                             kLabelHeight / 2);
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                             metrics.elidedText(lines[i], Qt::ElideRight, labelWidth));
        }
    }
    QPainter painter(this);
    // The opacity applies to the finished layer, so fill, icon and label fade together.
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    painter.drawImage(QPointF(0, 0), layer);
}

PasteOptionStripRow::PasteOptionStripRow(std::vector<CustomMenuNode> pasteOptionNodes, bool lineBelow,
                                         std::function<void(CustomMenuCommandPtr)> onPerform, QWidget* parent)
    : QWidget(parent), lineBelow_(lineBelow) {
    // The strip's height, plus 9 px when the hairline follows.
    setFixedHeight(kStripHeight + (lineBelow ? kLineHeight : 0));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(kStripHeight);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(kStripHorizontalPadding, 4, kStripHorizontalPadding, 4);
    row->setSpacing(6);
    for (const CustomMenuNode& node : pasteOptionNodes) {
        // Null when the node is not a paste option; the button then gets an empty image name.
        const auto* option = std::get_if<CustomMenuNodePresentation::PasteOption>(&node.presentation.value);
        const bool enabled = node.isEnabled && node.command;
        std::function<void()> action;
        if (node.command)
            action = [onPerform, command = node.command] {
                if (onPerform) onPerform(command);
            };
        auto* button = new PasteOptionIconButton(node.title, option ? option->systemImage : std::string(),
                                                 enabled, std::move(action), strip);
        // setSelectedNode finds the button through this name.
        button->setObjectName(QString::fromStdString(node.id));
        // Each button gets the same stretch of 1, so the buttons share the row's width equally.
        row->addWidget(button, 1);
        // The strip owns the buttons through Qt parenting; `buttons_` only points at them.
        buttons_.push_back(button);
    }
    column->addWidget(strip);
    if (lineBelow) column->addWidget(new StripLine(this));
}

void PasteOptionStripRow::setSelectedNode(const std::string& nodeID) {
    const QString id = QString::fromStdString(nodeID);
    for (PasteOptionIconButton* button : buttons_)
        button->setSelected(!id.isEmpty() && button->objectName() == id);
}

}  // namespace corvane
