/*
 * Builds three row widgets on the shared SettingsRow frame: a language combo box, a hot-key
 * recorder and a single button. The picker and hot-key rows never hold a value of their own. They
 * read it through a getter and pass user edits to a setter, then call refresh, which reads the
 * getter again, so a setter that refuses a value leaves the widget showing the stored one. The
 * hot-key row keeps its state in a GeneralHotKeyRowModel, whose onChange calls refresh, and in a
 * ShortcutRecordingCapture tied to that model's recorder. Refresh moves the picker's selection
 * under a QSignalBlocker, so selecting from code emits no combo-box signals.
 */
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

#include "base/log.h"
#include "settings/language_picker_items.h"
#include "texts/catalogue.h"
#include "viewkit/settings_page_frame.h"
#include "viewkit/shortcut_recording_capture.h"

namespace corvane {

GeneralPickerRow::GeneralPickerRow(const std::string& title, const std::string& description, AppThemePreset,
                                   std::vector<std::string> availableCodes, std::function<bool()> isEnabled,
                                   SettingBinding<std::string> selectedCode,
                                   std::vector<std::string> preferredLanguages, QWidget* parent)
    : SettingsRow(title, description, parent),
      isEnabled_(std::move(isEnabled)),
      selectedCode_(std::move(selectedCode)),
      picker_(new QComboBox),
      dimming_(new QGraphicsOpacityEffect(this)) {
    // The stored code is passed along with the available codes; with no getter an empty string
    // goes in instead.
    const auto supported = LanguagePickerItems::supportedLanguages(
        availableCodes, selectedCode_.get ? selectedCode_.get() : std::string());
    // The picker is filled from `ordered` first, then from `remaining`, so these two lists decide
    // the two groups and their order.
    const auto ordered = LanguagePickerItems::orderedCodes(preferredLanguages, supported);
    const auto remaining = LanguagePickerItems::remainingLanguages(supported, ordered);
    auto addItem = [this](TranslationTargetLanguage language) {
        const LanguagePickerItem item = LanguagePickerItems::languageItem(language);
        // Each item's data is the language code, which refresh finds with findData and the
        // activation handler reads with itemData.
        picker_->addItem(QString::fromStdString(item.title), QString::fromStdString(item.code));
    };
    for (auto language : ordered) addItem(language);
    // A separator is added only when both groups have entries, so a single group never gets a
    // separator at its start or end.
    if (!ordered.empty() && !remaining.empty()) picker_->insertSeparator(picker_->count());
    for (auto language : remaining) addItem(language);
    picker_->setFixedWidth(160);
    picker_->setFocusPolicy(Qt::StrongFocus);
    addControl(picker_);
    // The effect applies to the whole row, not just the picker; refresh switches it between 1.0
    // and 0.5.
    dimming_->setOpacity(1.0);
    setGraphicsEffect(dimming_);
    // Runs before the handler is connected, so the first selection is set without calling the
    // setter.
    refresh();
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant code = picker_->itemData(index);
        // An entry with no code data, such as the separator, yields an invalid QVariant and is not
        // passed to the setter.
        if (code.isValid() && selectedCode_.set) selectedCode_.set(code.toString().toStdString());
        // Reads the getter back, so a refused code returns the picker to the stored selection.
        refresh();
    });
}

void GeneralPickerRow::refresh() {
    // If no enabled predicate was given, the row is always enabled.
    const bool enabled = isEnabled_ ? isEnabled_() : true;
    picker_->setEnabled(enabled);
    dimming_->setOpacity(enabled ? 1.0 : 0.5);
    const std::string code = selectedCode_.get ? selectedCode_.get() : std::string();
    // findData returns -1 for a code with no item. For a stored "xx" with no matching item,
    // setCurrentIndex(-1) leaves the picker showing nothing.
    const int index = picker_->findData(QString::fromStdString(code));
    // The index is set only when it differs, and the blocker keeps currentIndexChanged from firing
    // during the change.
    if (picker_->currentIndex() != index) {
        QSignalBlocker block(picker_);
        picker_->setCurrentIndex(index);
    }
}

// Returns whatever refresh last set: 1.0 when enabled, 0.5 when disabled.
double GeneralPickerRow::opacity() const {
    return dimming_->opacity();
}

GeneralHotKeyRow::GeneralHotKeyRow(const std::string& title, const std::string& description, AppThemePreset,
                                   SettingBinding<SnippetShortcut> shortcut, std::function<void()> onClear,
                                   HotKeyRowServices services, std::size_t row, QWidget* parent)
    : SettingsRow(title, description, parent),
      model_(std::make_unique<GeneralHotKeyRowModel>(std::move(shortcut), std::move(onClear), services, row)),
      capture_(std::make_unique<ShortcutRecordingCapture>(model_->recorder().isRecording,
                                                          [this] { model_->recorder().stop(); })),
      shortcutLabel_(new QLabel),
      inUseLabel_(new QLabel(QString::fromStdString(texts::settingsHotkeyInUse()))),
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
    // The chord text uses the palette's placeholder colour, so it reads as secondary to the title.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    shortcutLabel_->setPalette(palette);
    inUseLabel_->setObjectName(QStringLiteral("hotKeyInUse"));
    inUseLabel_->setTextFormat(Qt::PlainText);
    QFont warning = font;
    warning.setWeight(QFont::Normal);
    inUseLabel_->setFont(warning);
    QPalette warningPalette = inUseLabel_->palette();
    // The warning text uses a fixed red instead of a palette role.
    warningPalette.setColor(QPalette::WindowText, QColor(0xC0, 0x39, 0x2B));
    inUseLabel_->setPalette(warningPalette);
    // Controls are added in display order: warning, chord text, then the Record and Clear buttons.
    addControl(inUseLabel_);
    addControl(shortcutLabel_);
    for (QPushButton* button : {recordButton_, clearButton_}) {
        button->setFocusPolicy(Qt::StrongFocus);
        addControl(button);
    }
    clearButton_->setAccessibleDescription(clearButton_->text());
    // Every change the model reports redraws the row through refresh.
    model_->onChange = [this] { refresh(); };
    connect(recordButton_, &QPushButton::clicked, this, [this] { model_->toggleRecording(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { model_->clear(); });
    refresh();
}

GeneralHotKeyRow::~GeneralHotKeyRow() {
    // Cleared first, so tearing down the model or capture cannot call refresh on a row that is
    // being destroyed.
    model_->onChange = nullptr;
    // A keyboard grab that is still held is released before the widgets go.
    if (keyboardGrabbed_) recordButton_->releaseKeyboard();
    // The capture goes before the model because its stop callback calls into model_.
    capture_.reset();
    model_.reset();
}

void GeneralHotKeyRow::refresh() {
    shortcutLabel_->setText(QString::fromStdString(model_->shortcutText()));
    recordButton_->setText(QString::fromStdString(model_->recordButtonTitle()));
    recordButton_->setAccessibleDescription(recordButton_->text());
    // While recording the keyboard is held: a chord another application grabbed reaches the recorder
    // too, so it can be refused for what it is instead of the row waiting for a key that never comes.
    if (model_->isRecording() != keyboardGrabbed_) {
        // keyboardGrabbed_ follows the recording state, so grabKeyboard and releaseKeyboard run
        // only when that state changes and always in pairs.
        keyboardGrabbed_ = model_->isRecording();
        if (keyboardGrabbed_)
            recordButton_->grabKeyboard();
        else
            recordButton_->releaseKeyboard();
    }
    // Visibility follows isInUseElsewhere, while the tooltip carries the text of the chord that is
    // taken.
    const bool inUse = model_->isInUseElsewhere();
    const std::string taken = model_->inUseShortcutText();
    inUseLabel_->setText(QString::fromStdString(model_->inUseText()));
    inUseLabel_->setVisible(inUse);
    inUseLabel_->setToolTip(QString::fromStdString(taken));
    // Logs only when the warning changes from hidden to shown, so later refreshes with the same
    // state do not log again.
    if (inUse && !inUseShown_)
        logLine(logAreas::settings, taken + " is marked as in use by another application");
    inUseShown_ = inUse;
    // While the warning is visible, screen readers hear it on the chord label; otherwise the
    // description is cleared.
    shortcutLabel_->setAccessibleDescription(inUse ? inUseLabel_->text() : QString());
}

void GeneralHotKeyRow::stopRecording() {
    // Goes straight to the recorder; the row itself is not refreshed here.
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
    // onTap is moved into the lambda, and an empty function makes the click do nothing.
    connect(button_, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

}  // namespace corvane
