/*
 * Builds the parts every settings page shares: a scroll area around a column holding the hero and
 * the content, a card that paints a rounded tinted rectangle behind its rows, and the two-line row
 * label. The card asks for its tint on every paint, from its theme and from whether its current
 * palette looks dark, so a palette change shows on the next repaint.
 */
#include "viewkit/settings_page_frame.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVBoxLayout>

#include "viewkit/theme_tint.h"

namespace corvane {
namespace {

// The palette counts as dark when the window background is darker than its text, for example
// lightness 30 against 220; equal lightness counts as light.
PaletteAppearance appearanceOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
               ? PaletteAppearance::dark
               : PaletteAppearance::light;
}

// Plain text keeps markup-like characters in a title from being read as rich text.
QLabel* plainLabel(const std::string& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

}  // namespace

// A resizable widget keeps the column as wide as the viewport, and with the horizontal bar off a
// page only ever scrolls vertically. A null hero or content is simply left out, and the trailing
// stretch keeps a short page pinned to the top.
SettingsPageScaffold::SettingsPageScaffold(QWidget* hero, QWidget* content, QWidget* parent)
    : QScrollArea(parent), column_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    column_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column_);
    layout->setSpacing(10);
    layout->setContentsMargins(12, 0, 12, 12);
    if (hero != nullptr) layout->addWidget(hero);
    if (content != nullptr) layout->addWidget(content);
    layout->addStretch(1);
    setWidget(column_);
}

SettingsRowsContainer::SettingsRowsContainer(AppThemePreset theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 8, 0, 8);
}

void SettingsRowsContainer::addRow(QWidget* row) {
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
}

// QColor::fromRgbF takes components from 0 to 1, so the tint's fields are converted to float. The
// child rows paint on top of this filled rounded rectangle.
void SettingsRowsContainer::paintEvent(QPaintEvent*) {
    TintColor tint = cardTint(theme_, appearanceOf(palette()));
    QColor fill = QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                                   static_cast<float>(tint.blue), static_cast<float>(tint.alpha));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(path, fill);
}

QWidget* settingsRowLabel(const std::string& title, const std::string& description, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(plainLabel(title, 14, QFont::DemiBold, box));
    if (!description.empty()) {
        QLabel* second = plainLabel(description, 13, QFont::Normal, box);
        QPalette palette = second->palette();
        // The secondary colour is the palette's placeholder-text colour, set as this label's text
        // colour.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        second->setPalette(palette);
        layout->addWidget(second);
    }
    return box;
}

}  // namespace corvane
