#include "settings/views/general_setting_rows.h"

#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "settings/language_picker_items.h"
#include "settings/views/shortcut_recording_capture.h"
#include "texts/catalogue.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {
namespace {

int clampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The title line of a switch row with a small badge after the title.
QWidget* labelWithBadge(const std::string& title, const std::string& description, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* label = settingsRowLabel(title, description, box);
    auto* badge = new QLabel(QString::fromStdString(texts::settingsBetaBadge()), box);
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
    control->setAccessibleName(QString::fromStdString(title_));
    layout_->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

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
    setRange(clampToInt(minimum), clampToInt(std::max(minimum, maximum)));
    setSingleStep(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // No typing: a typed "30" would commit 3 first.
    lineEdit()->setReadOnly(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsStepper::sizeHint() const {
    // The box's own hint already fits the widest value of the range; the value's area keeps at least 28.
    QSize hint = QSpinBox::sizeHint();
    const QFontMetrics metrics(font());
    const int widest = std::max(metrics.horizontalAdvance(QString::number(minimum())),
                                metrics.horizontalAdvance(QString::number(maximum())));
    if (widest < 28) hint.rwidth() += 28 - widest;
    return hint;
}

// ---- Rows -------------------------------------------------------------------------------------------

GeneralSettingRow::GeneralSettingRow(const std::string& title, const std::string& description, AppThemePreset,
                                     SettingBinding<bool> isOn, bool showBetaBadge, QWidget* parent)
    : SettingsRow(
          title,
          showBetaBadge ? labelWithBadge(title, description, nullptr) : settingsRowLabel(title, description),
          parent),
      isOn_(std::move(isOn)),
      switch_(new SettingsSwitch) {
    addControl(switch_);
    refresh();
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (isOn_.set) isOn_.set(on);
        refresh();
    });
}

void GeneralSettingRow::refresh() {
    const bool on = isOn_.get ? isOn_.get() : false;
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
    stepper_->setFixedSize(stepper_->sizeHint());
    addControl(stepper_);
    refresh();
    connect(stepper_, &QSpinBox::valueChanged, this, [this](int next) {
        if (value_.set) value_.set(next);
        refresh();
    });
}

void GeneralStepperRow::refresh() {
    const int shown = clampToInt(value_.get ? value_.get() : stepper_->minimum());
    if (stepper_->value() == shown) return;
    QSignalBlocker block(stepper_);
    stepper_->setValue(shown);
}

GeneralPickerRow::GeneralPickerRow(const std::string& title, const std::string& description, AppThemePreset,
                                   std::vector<std::string> availableCodes, std::function<bool()> isEnabled,
                                   SettingBinding<std::string> selectedCode,
                                   std::vector<std::string> preferredLanguages, QWidget* parent)
    : SettingsRow(title, description, parent),
      isEnabled_(std::move(isEnabled)),
      selectedCode_(std::move(selectedCode)),
      picker_(new QComboBox),
      dimming_(new QGraphicsOpacityEffect(this)) {
    const auto supported = LanguagePickerItems::supportedLanguages(availableCodes);
    const auto ordered = LanguagePickerItems::orderedCodes(preferredLanguages, supported);
    const auto remaining = LanguagePickerItems::remainingLanguages(supported, ordered);
    auto addItem = [this](TranslationTargetLanguage language) {
        const LanguagePickerItem item = LanguagePickerItems::languageItem(language);
        picker_->addItem(QString::fromStdString(item.title), QString::fromStdString(item.code));
    };
    for (auto language : ordered) addItem(language);
    if (!ordered.empty() && !remaining.empty()) picker_->insertSeparator(picker_->count());
    for (auto language : remaining) addItem(language);
    picker_->setFixedWidth(160);
    picker_->setFocusPolicy(Qt::StrongFocus);
    addControl(picker_);
    dimming_->setOpacity(1.0);
    setGraphicsEffect(dimming_);
    refresh();
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant code = picker_->itemData(index);
        if (code.isValid() && selectedCode_.set) selectedCode_.set(code.toString().toStdString());
        refresh();
    });
}

void GeneralPickerRow::refresh() {
    const bool enabled = isEnabled_ ? isEnabled_() : true;
    picker_->setEnabled(enabled);
    dimming_->setOpacity(enabled ? 1.0 : 0.5);
    const std::string code = selectedCode_.get ? selectedCode_.get() : std::string();
    const int index = picker_->findData(QString::fromStdString(code));
    if (picker_->currentIndex() != index) {
        QSignalBlocker block(picker_);
        picker_->setCurrentIndex(index);
    }
}

double GeneralPickerRow::opacity() const {
    return dimming_->opacity();
}

GeneralHotKeyRow::GeneralHotKeyRow(const std::string& title, const std::string& description, AppThemePreset,
                                   SettingBinding<SnippetShortcut> shortcut, std::function<void()> onClear,
                                   HotKeyRowServices services, QWidget* parent)
    : SettingsRow(title, description, parent),
      model_(std::make_unique<GeneralHotKeyRowModel>(std::move(shortcut), std::move(onClear), services)),
      capture_(std::make_unique<ShortcutRecordingCapture>(model_->recorder())),
      shortcutLabel_(new QLabel),
      recordButton_(new QPushButton),
      clearButton_(new QPushButton(QString::fromStdString(texts::settingsClearShortcut()))) {
    shortcutLabel_->setTextFormat(Qt::PlainText);
    shortcutLabel_->setMinimumWidth(64);
    shortcutLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = shortcutLabel_->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    shortcutLabel_->setFont(font);
    QPalette palette = shortcutLabel_->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    shortcutLabel_->setPalette(palette);
    addControl(shortcutLabel_);
    for (QPushButton* button : {recordButton_, clearButton_}) {
        button->setFocusPolicy(Qt::StrongFocus);
        addControl(button);
    }
    clearButton_->setAccessibleDescription(clearButton_->text());
    model_->onChange = [this] { refresh(); };
    connect(recordButton_, &QPushButton::clicked, this, [this] { model_->toggleRecording(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { model_->clear(); });
    refresh();
}

GeneralHotKeyRow::~GeneralHotKeyRow() {
    model_->onChange = nullptr;
    capture_.reset();
    model_.reset();
}

void GeneralHotKeyRow::refresh() {
    shortcutLabel_->setText(QString::fromStdString(model_->shortcutText()));
    recordButton_->setText(QString::fromStdString(model_->recordButtonTitle()));
    recordButton_->setAccessibleDescription(recordButton_->text());
}

void GeneralHotKeyRow::stopRecording() {
    model_->recorder().stop();
}

GeneralActionRow::GeneralActionRow(const std::string& title, const std::string& description, AppThemePreset,
                                   const std::string& buttonTitle, std::function<void()> onTap,
                                   QWidget* parent)
    : SettingsRow(title, description, parent), button_(new QPushButton(QString::fromStdString(buttonTitle))) {
    QFont font = button_->font();
    font.setPixelSize(12);
    button_->setFont(font);
    button_->setFocusPolicy(Qt::StrongFocus);
    addControl(button_);
    connect(button_, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

}  // namespace corvane
