/*
 * Builds the image editor's options column as a stack of titled, rounded cards and keeps every
 * control in step with the shared before-paste state. Some controls write straight to the state
 * (size and crop presets, effect, lock aspect, reset); others go through the options controller
 * (custom sides, inset, transforms, backgrounds). refresh reads the state's options back into
 * every control. While it does, it blocks the check box's and the slider's signals so that showing
 * a value does not write it back. The constructor must build all cards before its one refresh
 * call, because refresh dereferences every stored control pointer.
 */
#include "editors/views/image_edit_options_column.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "editors/views/rounded_box.h"
#include "editors/views/view_style.h"
#include "texts/catalogue.h"
#include "viewkit/qt_image.h"
#include "viewkit/segmented_keys.h"

namespace corvane {

namespace {

// One slider step is 1/4000 of kInsetMaximum; makeCropCard and refresh both convert through this
// count, so changing it keeps the two in step.
constexpr int kSliderSteps = 4000;  // the inset's 0 to 0.4 in steps of 0.0001 (continuous to the eye)

QString columnText(const std::string& text) {
    return QString::fromStdString(text);
}

// Looks the asset up by name as a template image and turns it into an icon; used for the
// checkmark, the chevron and the transform glyphs.
QIcon symbol(const char* name) {
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    return iconForImage(image);
}

// Takes the colour by value, so a palette colour passed in is never changed; alpha runs from 0 to
// 1.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// Only the weight and family of systemFont's result carry over; its size is replaced below, e.g.
// 11.5 px becomes 8.625 pt, which draws as 11.5 px at 96 dpi.
QFont fontOfPixels(double pixels, QFont::Weight weight) {
    QFont font = systemFont(12, weight);
    // Pixel sizes are whole numbers; a fractional one goes through points (logical 96 dpi).
    font.setPointSizeF(pixels * 0.75);
    return font;
}

// A card: its title over its controls, on a rounded control-coloured background.
QWidget* makeOptionCard(const std::string& heading, QLayout* content, QWidget* parent) {
    // The card's fill is the palette's Base colour at 72% opacity.
    auto* card =
        new RoundedBox(10, withAlpha(parent->palette().color(QPalette::Base), 0.72), std::nullopt, parent);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(11, 11, 11, 11);
    stack->setSpacing(8);
    auto* title = new QLabel(columnText(heading), card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFont(12, QFont::DemiBold));
    setSecondaryForeground(*title);
    stack->addWidget(title, 0, Qt::AlignLeft);
    // addLayout reparents the content layout into the card, so the content layout must not already
    // belong to another widget or layout.
    stack->addLayout(content);
    // The Maximum vertical policy holds each card at its hinted height, so the column's final
    // stretch takes the spare height instead.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

// A row of exclusive, checkable segments.
QHBoxLayout* segmentRow(const std::vector<QString>& titles, QAbstractButton** out, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Exclusivity means checking one segment unchecks the rest, which is why refresh only needs to
    // check the current one.
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* segment = new QPushButton(titles[i], parent);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        // A minimum width of 10 lets segments shrink below their text width, so the column sets
        // the row's width rather than the longest title.
        segment->setMinimumWidth(10);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(segment, int(i));
        row->addWidget(segment, 1);
        out[i] = segment;
    }
    enableSegmentedKeys(group);
    return row;
}

}  // namespace

// Examples in an English locale: "1,234" gives 1234; "  " gives nothing; "1.0", "5e3" and "12a"
// give nothing; "99999999999999999999" gives the int64 maximum.
std::optional<std::int64_t> parseWholeNumber(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // The exact 64-bit read comes first; it accepts the locale's group separators.
    const qlonglong value = locale.toLongLong(trimmed, &ok);
    if (ok) return value;
    // Too many digits for 64 bits: still a whole number, held at the range's end.
    const double wide = locale.toDouble(trimmed, &ok);
    // This rejects text that is not a number at all, infinities, NaN and fractions.
    if (!ok || !std::isfinite(wide) || wide != std::trunc(wide)) return std::nullopt;
    // Inputs like "1.0" or "5e3" read as integral doubles but were not typed as whole numbers, so
    // they are refused; only long digit runs reach the clamp below.
    if (trimmed.contains(locale.decimalPoint()) ||
        trimmed.contains(locale.exponential(), Qt::CaseInsensitive))
        return std::nullopt;
    // wide cannot be zero here, because zero would already have parsed as a 64-bit value; its sign
    // picks the end, e.g. "-99999999999999999999" gives the minimum.
    return wide > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The title becomes the button text, which paintEvent elides; the fixed height of 32 matches
// sizeHint.
BackgroundSwatch::BackgroundSwatch(ImageEditBackground background, QWidget* parent)
    : QAbstractButton(parent), background_(background) {
    setText(columnText(title(background)));
    setFixedHeight(32);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void BackgroundSwatch::setSelected(bool selected) {
    // The early return skips a repaint when nothing changed; refresh calls this for every swatch
    // on each pass.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize BackgroundSwatch::sizeHint() const {
    return {120, 32};
}

// Layout at width 120 and height 32: a 14 px circle at x 8, y 9; the title from x 29, with a width
// of 120 − 22 − 7 − 8 = 83.
void BackgroundSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    // The half-pixel inset puts the 1 px outline on pixel centres, so the widget edge does not
    // clip it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 7, 7);
    // When selected, the swatch is filled with Highlight at 14% and outlined with it at 65%;
    // otherwise it has no fill and a Mid outline at 50%.
    if (selected_) painter.fillPath(shape, withAlpha(accent, 0.14));
    painter.setPen(
        QPen(selected_ ? withAlpha(accent, 0.65) : withAlpha(palette().color(QPalette::Mid), 0.5), 1));
    painter.drawPath(shape);

    const QRectF circle(8, (height() - 14) / 2.0, 14, 14);
    const auto colors = gradientColors(background_);
    // With no gradient colours, the circle is drawn in Base with a Mid outline.
    if (colors.empty()) {
        painter.setBrush(palette().color(QPalette::Base));
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    } else {
        // First and last colours only, from the top-left to the bottom-right.
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        const auto rgb = [](const GradientColor& c) {
            return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
        };
        gradient.setColorAt(0, rgb(colors.front()));
        gradient.setColorAt(1, rgb(colors.back()));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
    }
    painter.drawEllipse(circle);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(fontOfPixels(11.5, selected_ ? QFont::DemiBold : QFont::Normal));
    const QRectF textRect(circle.right() + 7, 0, width() - circle.right() - 7 - 8, height());
    // The title is elided to the text box's width, so a long title ends in an ellipsis instead of
    // running past the swatch's edge.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
}

// state_ is declared before controller_, so it is set first; both hold the same state.
ImageEditOptionsColumn::ImageEditOptionsColumn(std::shared_ptr<ImageEditBeforePasteState> state,
                                               std::vector<GridColumn> columns, QWidget* parent)
    : QWidget(parent), state_(state), controller_(state) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 4, 0);
    stack->setSpacing(10);
    stack->addWidget(makeSizeCard());
    stack->addWidget(makeCropCard());
    stack->addWidget(makeTransformCard());
    stack->addWidget(makeEffectCard());
    stack->addWidget(makeBackgroundCard(columns));
    reset_ = new QPushButton(columnText(texts::imageEditorReset()), this);
    reset_->setFlat(true);
    reset_->setAutoDefault(false);
    // Reset writes only to the state; the controls change only when refresh runs next.
    connect(reset_, &QPushButton::clicked, this, [this] { state_->reset(); });
    stack->addWidget(reset_, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    refresh();
}

QWidget* ImageEditOptionsColumn::makeSizeCard() {
    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    sizeButton_ = new QToolButton(this);
    sizeButton_->setFixedHeight(28);
    sizeButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // InstantPopup opens the menu on a press of the button itself, with no separate arrow area.
    sizeButton_->setPopupMode(QToolButton::InstantPopup);
    sizeButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sizeButton_->setLayoutDirection(Qt::LeftToRight);
    sizeButton_->setStyleSheet(
        QStringLiteral("QToolButton { padding: 0 11px; border-radius: 7px; background: palette(button); } "
                       "QToolButton::menu-indicator { image: none; }"));
    sizeMenu_ = new QMenu(sizeButton_);
    sizeButton_->setMenu(sizeMenu_);
    // A tool button centres its own text whatever its style sheet says: the face draws the label itself,
    // left-aligned and taking the free width, with the chevron at the end. Clicks go to the button.
    sizeLabel_ = new QLabel(sizeButton_);
    sizeLabel_->setTextFormat(Qt::PlainText);
    sizeLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The Ignored horizontal policy lets a long size label shrink to the free width instead of
    // widening the button.
    sizeLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sizeLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* chevron = new QLabel(sizeButton_);
    chevron->setPixmap(symbol("chevron.up.chevron.down").pixmap(10, 10));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layout is installed on the button itself, so the label and the chevron sit inside its
    // face.
    auto* face = new QHBoxLayout(sizeButton_);
    face->setContentsMargins(11, 0, 11, 0);
    face->setSpacing(8);
    face->addWidget(sizeLabel_, 1, Qt::AlignVCenter);
    face->addWidget(chevron, 0, Qt::AlignVCenter);
    content->addWidget(sizeButton_);

    customRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(customRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    widthField_ = new QLineEdit(customRow_);
    widthField_->setPlaceholderText(columnText(texts::widthPlaceholder()));
    heightField_ = new QLineEdit(customRow_);
    heightField_->setPlaceholderText(columnText(texts::heightPlaceholder()));
    auto* times = new QLabel(columnText(texts::sizeSeparator()), customRow_);
    setSecondaryForeground(*times);
    row->addWidget(widthField_, 1);
    row->addWidget(times);
    row->addWidget(heightField_, 1);
    // textEdited fires only for user typing, never for showSide's setText, so showing a value
    // never commits it again.
    connect(widthField_, &QLineEdit::textEdited, this, [this] { sideEdited(widthField_, true); });
    connect(heightField_, &QLineEdit::textEdited, this, [this] { sideEdited(heightField_, false); });
    // Once the user leaves a field it shows the value held (limits applied, grouping restored).
    connect(widthField_, &QLineEdit::editingFinished, this,
            [this] { showSide(widthField_, state_->options().customWidth); });
    connect(heightField_, &QLineEdit::editingFinished, this,
            [this] { showSide(heightField_, state_->options().customHeight); });
    content->addWidget(customRow_);

    lockAspect_ = new QCheckBox(columnText(texts::lockAspect()), this);
    lockAspect_->setFont(systemFont(11, QFont::Normal));
    // refresh sets this box with its signals blocked, so only user clicks reach setLockAspect.
    connect(lockAspect_, &QCheckBox::toggled, this, [this](bool on) { state_->setLockAspect(on); });
    content->addWidget(lockAspect_);
    return makeOptionCard(texts::imageEditorSize(), content, this);
}

// Example: "1,200" commits 1200 through the controller; "12a" commits nothing, and the field keeps
// the typed text until editingFinished shows the held value.
void ImageEditOptionsColumn::sideEdited(QLineEdit* field, bool isWidth) {
    const auto value = parseWholeNumber(field->text(), QLocale());
    if (!value) return;  // the last valid value stays in the state; the field shows it when left
    if (isWidth) {
        controller_.setCustomWidth(*value);
    } else {
        controller_.setCustomHeight(*value);
    }
}

void ImageEditOptionsColumn::showSide(QLineEdit* field, std::int64_t value) {
    // The value is written with the locale's grouping, e.g. 1200 becomes "1,200" in English. The
    // comparison skips setText when the text already matches, so the cursor is not reset.
    const QString text = QLocale().toString(static_cast<qlonglong>(value));
    if (field->text() != text) field->setText(text);
}

void ImageEditOptionsColumn::rebuildSizeMenu() {
    // The menu is rebuilt on every refresh so the checkmark follows the current preset; clear()
    // drops the old actions and their connections.
    sizeMenu_->clear();
    for (const auto& item : controller_.sizeMenuItems()) {
        QAction* action = sizeMenu_->addAction(columnText(item.title));
        if (item.checked) action->setIcon(symbol("checkmark"));
        const ImageEditSizePreset preset = item.preset;
        connect(action, &QAction::triggered, this, [this, preset] { state_->setSizePreset(preset); });
    }
}

QWidget* ImageEditOptionsColumn::makeCropCard() {
    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    // cropSegments_ is indexed by rawValue, so these titles must stand in the presets' raw-value
    // order and number five, the array's size.
    auto* segments = segmentRow({"Original", "Free", "Square", "16:9", "4:3"}, cropSegments_, this);
    for (ImageEditCropPreset preset : kAllImageEditCropPresets)
        connect(cropSegments_[rawValue(preset)], &QAbstractButton::clicked, this,
                [this, preset] { state_->setCropPreset(preset); });
    content->addLayout(segments);

    insetRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(insetRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Inset"), insetRow_);
    label->setFont(systemFont(11, QFont::Normal));
    label->setFixedWidth(52);
    insetSlider_ = new QSlider(Qt::Horizontal, insetRow_);
    insetSlider_->setRange(0, kSliderSteps);
    insetValue_ = new QLabel(insetRow_);
    QFont digits = systemFont(11, QFont::Normal);
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    insetValue_->setFont(digits);
    insetValue_->setFixedWidth(28);
    insetValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSecondaryForeground(*insetValue_);
    // Example: slider value 1000 gives 1000/4000, a quarter of kInsetMaximum.
    connect(insetSlider_, &QSlider::valueChanged, this, [this](int value) {
        controller_.setFreeCropInset(ImageEditOptionsController::kInsetMaximum * value / kSliderSteps);
    });
    row->addWidget(label);
    row->addWidget(insetSlider_, 1);
    row->addWidget(insetValue_);
    content->addWidget(insetRow_);
    return makeOptionCard(texts::imageEditorCrop(), content, this);
}

QWidget* ImageEditOptionsColumn::makeTransformCard() {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The table rows are in transform_ order: rotate, horizontal flip, vertical flip. The
    // connections below rely on that order.
    const struct {
        const char* symbol;
        const char* title;
    } buttons[] = {{"rotate.right", "Rotate"},
                   {"arrow.left.and.right.righttriangle.left.righttriangle.right", "Flip H"},
                   {"arrow.up.and.down.righttriangle.up.righttriangle.down", "Flip V"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(symbol(buttons[i].symbol));
        button->setText(QString::fromUtf8(buttons[i].title));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(fontOfPixels(9.5, QFont::Normal));
        button->setMinimumHeight(34);
        button->setMinimumWidth(10);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setAutoRaise(false);
        row->addWidget(button, 1);
        transform_[i] = button;
    }
    connect(transform_[0], &QToolButton::clicked, this, [this] { controller_.rotate(); });
    connect(transform_[1], &QToolButton::clicked, this, [this] { controller_.flipHorizontal(); });
    connect(transform_[2], &QToolButton::clicked, this, [this] { controller_.flipVertical(); });
    return makeOptionCard(texts::imageEditorTransform(), row, this);
}

QWidget* ImageEditOptionsColumn::makeEffectCard() {
    std::vector<QString> titles;
    // Titles follow kAllImageEditEffects, so segment i is the i-th effect, matching the rawValue
    // indexing below.
    for (ImageEditEffect effect : kAllImageEditEffects) titles.push_back(columnText(title(effect)));
    auto* segments = segmentRow(titles, effectSegments_, this);
    for (ImageEditEffect effect : kAllImageEditEffects)
        connect(effectSegments_[rawValue(effect)], &QAbstractButton::clicked, this,
                [this, effect] { state_->setEffect(effect); });
    return makeOptionCard(texts::imageEditorEffect(), segments, this);
}

QWidget* ImageEditOptionsColumn::makeBackgroundCard(const std::vector<GridColumn>& columns) {
    auto* grid = new QGridLayout;
    // count is at least 1, so the division and modulo below never divide by zero when no columns
    // are given.
    const int count = std::max<int>(1, int(columns.size()));
    // Horizontal spacing comes from the first column only, or 7 px without columns.
    grid->setHorizontalSpacing(columns.empty() ? 7 : int(std::lround(columns.front().spacing)));
    grid->setVerticalSpacing(7);
    for (int c = 0; c < count; ++c) {
        grid->setColumnStretch(c, 1);
        if (c < int(columns.size()))
            grid->setColumnMinimumWidth(c, int(std::lround(columns[c].minimumWidth)));
    }
    int index = 0;
    for (ImageEditBackground background : kAllImageEditBackgrounds) {
        auto* swatch = new BackgroundSwatch(background, this);
        // The grid fills row by row: with 3 columns, the fifth swatch (index 4) goes to row 1,
        // column 1.
        grid->addWidget(swatch, index / count, index % count);
        swatches_[rawValue(background)] = swatch;
        connect(swatch, &QAbstractButton::clicked, this,
                [this, background] { controller_.chooseBackground(background); });
        ++index;
    }
    return makeOptionCard(texts::imageEditorBackground(), grid, this);
}

void ImageEditOptionsColumn::refresh() {
    const ImageEditOptions& options = state_->options();
    const QString sizeLabel = columnText(state_->sizeLabel(options.sizePreset));
    sizeLabel_->setText(sizeLabel);
    sizeButton_->setAccessibleName(sizeLabel);
    sizeButton_->setToolTip(sizeLabel);
    // The size menu is rebuilt so its checkmark moves to the current preset.
    rebuildSizeMenu();
    customRow_->setVisible(controller_.showsCustomSize());
    lockAspect_->setVisible(controller_.showsCustomSize());
    // A field with focus is left alone, so a refresh during typing does not overwrite what the
    // user is entering.
    if (!widthField_->hasFocus()) showSide(widthField_, options.customWidth);
    if (!heightField_->hasFocus()) showSide(heightField_, options.customHeight);
    {
        const QSignalBlocker block(lockAspect_);
        lockAspect_->setChecked(options.lockAspect);
    }
    // The exclusive group unchecks the previous segment.
    cropSegments_[rawValue(options.cropPreset)]->setChecked(true);
    insetRow_->setVisible(controller_.showsInset());
    {
        // valueChanged is blocked so that placing the slider does not write a rounded inset back.
        // Example: an inset of 0.1 with the 0.4 maximum gives 0.1 / 0.4 × 4000 = 1000.
        const QSignalBlocker block(insetSlider_);
        insetSlider_->setValue(int(
            std::lround(options.freeCropInset / ImageEditOptionsController::kInsetMaximum * kSliderSteps)));
    }
    // The label shows the stored inset, not the rounded slider position.
    insetValue_->setText(
        columnText(sliderValueText(options.freeCropInset, ImageEditOptionsController::kInsetMaximum)));
    effectSegments_[rawValue(options.effect)]->setChecked(true);
    // Only the swatch equal to options.background is marked; all others are unmarked.
    for (ImageEditBackground background : kAllImageEditBackgrounds)
        swatches_[rawValue(background)]->setSelected(background == options.background);
}

}  // namespace corvane
