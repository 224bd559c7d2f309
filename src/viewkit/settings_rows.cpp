/*
 * Implements the row frame, the divider, the switch and stepper controls, and the two rows bound
 * to settings. A row's layout puts the label in a stretching column, then a fixed 12 px spacer,
 * then each control added afterwards at the right edge. A bound row writes user changes through
 * its setter and then calls refresh. Refresh reads the getter and updates the control under a
 * QSignalBlocker, so a refused value springs back without the update calling the setter again.
 */
#include "viewkit/settings_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "viewkit/settings_page_frame.h"
#include "viewkit/typed_number.h"

namespace corvane {
namespace {

// QSpinBox works in int. A 64-bit value outside that range is pinned to its edge, so 5,000,000,000
// becomes 2,147,483,647.
int clampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The title line of a switch row with a small badge after the title.
QWidget* labelWithBadge(const std::string& title, const std::string& description,
                        const std::string& badgeText, QWidget* parent) {
    // The label takes the spare width, and the badge sits 6 to its right, aligned to the top so it
    // stays level with the title when the description wraps.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* label = settingsRowLabel(title, description, box);
    auto* badge = new QLabel(QString::fromStdString(badgeText), box);
    badge->setObjectName(QStringLiteral("betaBadge"));
    badge->setTextFormat(Qt::PlainText);
    QFont font = badge->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    badge->setFont(font);
    badge->setContentsMargins(6, 1, 6, 1);
    badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 6px; }"));
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(label, 1);
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);
    return box;
}

}  // namespace

SettingsRow::SettingsRow(const std::string& title, const std::string& description, QWidget* parent)
    : SettingsRow(title, settingsRowLabel(title, description), parent) {}

// The label is reparented to the row and stretches to take the spare width. The spacer then keeps
// at least 12 px before the first control, and the row is never shorter than 50.
SettingsRow::SettingsRow(const std::string& title, QWidget* label, QWidget* parent)
    : QWidget(parent), title_(title), label_(label), layout_(new QHBoxLayout(this)) {
    layout_->setSpacing(SettingsRowFrame::spacing);
    layout_->setContentsMargins(SettingsRowFrame::horizontalInset, SettingsRowFrame::verticalInset,
                                SettingsRowFrame::horizontalInset, SettingsRowFrame::verticalInset);
    label_->setParent(this);
    layout_->addWidget(label_, 1, Qt::AlignVCenter);
    layout_->addSpacing(SettingsRowFrame::minimumSpacer);
    setMinimumHeight(SettingsRowFrame::minimumHeight);
}

void SettingsRow::addControl(QWidget* control) {
    control->setParent(this);
    // A text beside the controls (a chord, a note) is read as its own words; a control is named by its
    // row.
    if (!qobject_cast<QLabel*>(control)) control->setAccessibleName(QString::fromStdString(title_));
    // Controls get stretch 0 and right alignment, so they line up at the right edge in the order
    // they are added.
    layout_->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

// A plain horizontal-line frame draws in the palette's foreground colour, so setting WindowText to
// Mid sets the line's colour; the margins inset it like a row's contents.
QWidget* makeSettingsRowDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("settingsRowDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    line->setContentsMargins(SettingsRowFrame::horizontalInset, 0, SettingsRowFrame::horizontalInset, 0);
    return line;
}

// ---- Switch -----------------------------------------------------------------------------------------

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsSwitch::sizeHint() const {
    return {38, 22};
}

// The track is inset 1 px and rounded by half its height into a pill. The knob is the track height
// minus 4, so at 38 × 22 the track is 20 tall and the knob 16. A checked knob sits 2 px from the
// right end, an unchecked one 2 px from the left. A disabled fill drops to 40 % opacity, and focus
// adds a ring on the widget's outer edge.
void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (!isEnabled()) fill.setAlphaF(0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight).lighter(130), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

// ---- Stepper ----------------------------------------------------------------------------------------

SettingsStepper::SettingsStepper(std::int64_t minimum, std::int64_t maximum, QWidget* parent)
    : QSpinBox(parent) {
    // Reversed bounds collapse to one value: (10, 5) gives the range 10 to 10.
    setRange(clampToInt(minimum), clampToInt(std::max(minimum, maximum)));
    setSingleStep(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A typed "30" must not commit 3 on its way.
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Every other text is Intermediate rather than Invalid, so Qt keeps whatever is typed and hands
// the field to fixup when it is left.
QValidator::State SettingsStepper::validate(QString& input, int&) const {
    const std::optional<std::int64_t> typed = typedWholeNumber(input.toStdString());
    return typed && *typed >= minimum() && *typed <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
}

// enteredStepperValue decides from the typed text, the current value and both bounds what the
// field becomes.
void SettingsStepper::fixup(QString& input) const {
    input = QString::number(enteredStepperValue(input.toStdString(), value(), minimum(), maximum()));
}

int SettingsStepper::valueFromText(const QString& text) const {
    // The chosen value is a 64-bit number, so it is narrowed to the spin box's int.
    return clampToInt(enteredStepperValue(text.toStdString(), value(), minimum(), maximum()));
}

QSize SettingsStepper::sizeHint() const {
    // The box's own hint already fits the widest value of the range; the value's area keeps at least 28.
    QSize hint = QSpinBox::sizeHint();
    const QFontMetrics metrics(font());
    const int widest = std::max(metrics.horizontalAdvance(QString::number(minimum())),
                                metrics.horizontalAdvance(QString::number(maximum())));
    // For example, if the widest value measures 20 px, the hint grows by 8.
    if (widest < 28) hint.rwidth() += 28 - widest;
    return hint;
}

// ---- Rows -------------------------------------------------------------------------------------------

GeneralSettingRow::GeneralSettingRow(const std::string& title, const std::string& description, AppThemePreset,
                                     SettingBinding<bool> isOn, const std::string& badge, QWidget* parent)
    : SettingsRow(title,
                  badge.empty() ? settingsRowLabel(title, description)
                                : labelWithBadge(title, description, badge, nullptr),
                  parent),
      isOn_(std::move(isOn)),
      switch_(new SettingsSwitch) {
    addControl(switch_);
    refresh();
    // After the setter runs, refresh reads the getter again, so a refused change or a missing
    // setter turns the switch back to the stored value.
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (isOn_.set) isOn_.set(on);
        refresh();
    });
}

void GeneralSettingRow::refresh() {
    // Without a getter the switch shows off.
    const bool on = isOn_.get ? isOn_.get() : false;
    // The blocker keeps this programmatic change from emitting toggled, which would call the
    // setter again.
    if (switch_->isChecked() == on) return;
    QSignalBlocker block(switch_);
    switch_->setChecked(on);
    switch_->update();
}

GeneralStepperRow::GeneralStepperRow(const std::string& title, const std::string& description, AppThemePreset,
                                     SettingBinding<std::int64_t> value, std::int64_t minimum,
                                     std::int64_t maximum, QWidget* parent)
    : SettingsRow(title, description, parent),
      value_(std::move(value)),
      stepper_(new SettingsStepper(minimum, maximum)) {
    // Fixing the size to the hint keeps the box one size whatever value it shows.
    stepper_->setFixedSize(stepper_->sizeHint());
    addControl(stepper_);
    refresh();
    // With keyboard tracking off, this fires for each arrow or wheel step and once when typed text
    // is committed, not for each digit.
    connect(stepper_, &QSpinBox::valueChanged, this, [this](int next) {
        if (value_.set) value_.set(next);
        refresh();
    });
}

void GeneralStepperRow::refresh() {
    // Without a getter the stepper shows its minimum. setValue also bounds the value to the range,
    // so a stored value outside it is shown at the nearest bound.
    const int shown = clampToInt(value_.get ? value_.get() : stepper_->minimum());
    if (stepper_->value() == shown) return;
    QSignalBlocker block(stepper_);
    stepper_->setValue(shown);
}

}  // namespace corvane
