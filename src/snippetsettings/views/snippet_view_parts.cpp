/*
 * Builds the shared widgets of the snippet cards: a rounded card whose tint comes from the theme
 * preset and from whether the widget's palette is dark or light, plain-text labels sized in pixels
 * (optionally elided or in the secondary colour), symbol icons and labels, and segmented controls
 * of exclusive checkable buttons. The card colour is worked out again on every paint from the
 * current palette, so a palette change shows on the next repaint. Created widgets take the given
 * parent, which owns them under Qt's parent rules when one is passed.
 */
#include "snippetsettings/views/snippet_view_parts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

#include "viewkit/qt_image.h"
#include "viewkit/segmented_keys.h"

namespace corvane {
namespace {

// Dark when the window background is less light than the window text, e.g. background lightness 30
// under text lightness 220; equal lightness counts as light.
PaletteAppearance appearanceOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
               ? PaletteAppearance::dark
               : PaletteAppearance::light;
}

// Corner radius 20 on both axes, shared by the fill, the outline and the mask.
QPainterPath cardPath(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, 20, 20);
    return path;
}

}  // namespace

// Each component is narrowed to float, as QColor::fromRgbF takes them, and read as a fraction of
// full intensity.
QColor snippetTintColor(const TintColor& tint) {
    return QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                            static_cast<float>(tint.blue), static_cast<float>(tint.alpha));
}

// The strong flag picks the stronger card tint over the plain one.
QColor snippetCardColor(AppThemePreset theme, const QWidget& widget, bool strong) {
    const auto appearance = appearanceOf(widget.palette());
    return snippetTintColor(strong ? cardTintStrong(theme, appearance) : cardTint(theme, appearance));
}

SnippetCard::SnippetCard(AppThemePreset theme, bool strong, QWidget* parent)
    : QWidget(parent), theme_(theme), strong_(strong) {}

void SnippetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel outline, centred on the path, lands inside the widget
    // instead of being cut at its border.
    const QPainterPath path = cardPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(path, snippetCardColor(theme_, *this, strong_));
    // Only strong cards get the outline: black at 0.06 * 255 = 15.3, truncated to alpha 15.
    if (strong_) painter.strokePath(path, QPen(QColor(0, 0, 0, static_cast<int>(0.06 * 255)), 1));
}

// Runs on every resize because the mask follows the size; the polygon is rounded to whole pixels,
// so the clipped edge is not antialiased, and a plain card sets no mask.
void SnippetCard::resizeEvent(QResizeEvent*) {
    // Children are clipped to the rounded shape.
    if (strong_) setMask(QRegion(cardPath(QRectF(rect())).toFillPolygon().toPolygon()));
}

// Copies the placeholder colour into both WindowText (labels) and Text (editable widgets), so
// either kind looks secondary; only this widget's palette changes.
void setSecondaryText(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
    widget.setPalette(palette);
}

namespace {

// A one-line label that asks for no width of its own and draws what does not fit elided, so a long name
// cannot widen the page; text() keeps the whole text.
class ElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;

    // Width 0 lets layouts shrink the label as far as they need; the height stays what QLabel asks
    // for.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  protected:
    // The elided string is drawn here instead of set as the text, so text() keeps the whole
    // string; only the foreground colour, alignment and contents rect are used, not QLabel's own
    // painting.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QLabel* styledLabel(QLabel* label, const std::string& text, int pixelSize, QFont::Weight weight,
                    bool secondary) {
    // Plain text so a name containing markup characters is shown as typed, not parsed as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    if (secondary) setSecondaryText(*label);
    return label;
}

}  // namespace

QLabel* snippetLabel(const std::string& text, int pixelSize, QFont::Weight weight, bool secondary,
                     QWidget* parent) {
    return styledLabel(new QLabel(parent), text, pixelSize, weight, secondary);
}

QLabel* snippetElidedLabel(const std::string& text, int pixelSize, QFont::Weight weight, bool secondary,
                           QWidget* parent) {
    return styledLabel(new ElidedLabel(parent), text, pixelSize, weight, secondary);
}

QString elidedToWidth(const QString& text, const QFont& font, int width) {
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QIcon snippetSymbol(const std::string& name) {
    // Drawn in the text colour, as the menus draw their symbols.
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    return iconForImage(image);
}

// The object name "symbol:" plus the name lets a lookup find the label by its symbol; the pixmap
// is square at pixelSize and centred in a box of fixed width, e.g. 16 px inside 24.
QLabel* snippetSymbolLabel(const std::string& name, int pixelSize, int width, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString("symbol:" + name));
    label->setPixmap(snippetSymbol(name).pixmap(pixelSize, pixelSize));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(width);
    return label;
}

// Button ids are the title indexes, so checkedId() gives the chosen title's index; buttons are
// appended to `buttons` without clearing it, and `layout` is set to the box's layout. Auto-default
// is off so a focused button does not become the dialog's default.
QButtonGroup* segmentedControl(const std::vector<std::string>& titles, int width, QWidget* parent,
                               QHBoxLayout*& layout, std::vector<QAbstractButton*>& buttons) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(width);
    layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(QString::fromStdString(titles[i]), box);
        button->setCheckable(true);
        button->setAutoDefault(false);
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button, 1);
        buttons.push_back(button);
    }
    enableSegmentedKeys(group);
    return group;
}

// The first button's parent is the box segmentedControl made; `buttons` must not be empty, since
// front() on an empty vector is undefined.
QWidget* segmentedBox(const std::vector<QAbstractButton*>& buttons) {
    return buttons.front()->parentWidget();
}

}  // namespace corvane
