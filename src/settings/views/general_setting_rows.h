// The row kinds of the settings pages: a switch, a stepper, a language picker and a button, each on the
// shared row frame (label, flexible spacer, control at the right edge). A row keeps no setting: it shows
// what its binding's getter returns and hands changes to the setter; `refresh` reads the getter again,
// which the page runs after every change of its values (a refused change springs the row back that way).
#pragma once

#include <QAbstractButton>
#include <QSpinBox>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "preferences/appearance_options.h"
#include "settings/general_hot_key_row_model.h"
#include "settings/setting_binding.h"

class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QHBoxLayout;
class QPushButton;

namespace corvane {

// A settings row: the two-line label on the left, the controls at the right edge.
class SettingsRow : public QWidget {
  public:
    SettingsRow(const std::string& title, const std::string& description, QWidget* parent = nullptr);
    // Shows the binding's current value again.
    virtual void refresh() {}
    const std::string& title() const { return title_; }

  protected:
    // A row whose label column is `label` rather than the plain two-line label.
    SettingsRow(const std::string& title, QWidget* label, QWidget* parent);
    // Appends a control at the right edge, after the controls added before; it gets the row's title as
    // its accessible name.
    void addControl(QWidget* control);
    QWidget* labelColumn() const { return label_; }

  private:
    std::string title_;
    QWidget* label_;
    QHBoxLayout* layout_;
};

// The thin line a page puts between two neighbouring rows.
QWidget* makeSettingsRowDivider(QWidget* parent = nullptr);

// A checkable button drawn as a switch; Space and a click toggle it.
class SettingsSwitch : public QAbstractButton {
  public:
    explicit SettingsSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A spin box stepping by one whose text cannot be typed into: the arrows, Up and Down (and the wheel)
// step, so every step is one whole value. Its value sits right-aligned in a text area wide enough for
// the widest value of its range and at least 28 wide, and the box keeps that one size.
class SettingsStepper : public QSpinBox {
  public:
    SettingsStepper(std::int64_t minimum, std::int64_t maximum, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A switch row. The badge beside the title marks a setting still being tried out.
class GeneralSettingRow : public SettingsRow {
  public:
    GeneralSettingRow(const std::string& title, const std::string& description, AppThemePreset theme,
                      SettingBinding<bool> isOn, bool showBetaBadge = false, QWidget* parent = nullptr);
    void refresh() override;
    SettingsSwitch* toggle() const { return switch_; }

  private:
    SettingBinding<bool> isOn_;
    SettingsSwitch* switch_;
};

// A stepper row over a closed range; each step calls the setter with the next value, never past a bound.
class GeneralStepperRow : public SettingsRow {
  public:
    GeneralStepperRow(const std::string& title, const std::string& description, AppThemePreset theme,
                      SettingBinding<std::int64_t> value, std::int64_t minimum, std::int64_t maximum,
                      QWidget* parent = nullptr);
    void refresh() override;
    SettingsStepper* stepper() const { return stepper_; }

  private:
    SettingBinding<std::int64_t> value_;
    SettingsStepper* stepper_;
};

// The language picker row: a combo box 160 wide with the preferred languages first, a separator, then
// the others. Disabled, the picker does not open and the whole row is drawn at half opacity. A selected
// code that none of the items carries leaves the picker without a current item; the row does not
// correct it.
class GeneralPickerRow : public SettingsRow {
  public:
    GeneralPickerRow(const std::string& title, const std::string& description, AppThemePreset theme,
                     std::vector<std::string> availableCodes, std::function<bool()> isEnabled,
                     SettingBinding<std::string> selectedCode, std::vector<std::string> preferredLanguages,
                     QWidget* parent = nullptr);
    void refresh() override;
    QComboBox* picker() const { return picker_; }
    double opacity() const;

  private:
    std::function<bool()> isEnabled_;
    SettingBinding<std::string> selectedCode_;
    QComboBox* picker_;
    QGraphicsOpacityEffect* dimming_;
};

class ShortcutRecordingCapture;

// A hot-key row: the chord as text, then Record (Cancel while recording) and Clear. Its recorder swallows
// every key press of the application while it records, window shortcuts included, and refuses chords a
// global hot key may not have; a recorded chord reaches the binding one main-loop turn later.
class GeneralHotKeyRow : public SettingsRow {
  public:
    GeneralHotKeyRow(const std::string& title, const std::string& description, AppThemePreset theme,
                     SettingBinding<SnippetShortcut> shortcut, std::function<void()> onClear,
                     HotKeyRowServices services, QWidget* parent = nullptr);
    ~GeneralHotKeyRow() override;
    void refresh() override;
    // Ends a recording without changing anything (the page going away).
    void stopRecording();

    GeneralHotKeyRowModel& model() { return *model_; }
    QLabel* shortcutLabel() const { return shortcutLabel_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* clearButton() const { return clearButton_; }

  private:
    std::unique_ptr<GeneralHotKeyRowModel> model_;
    std::unique_ptr<ShortcutRecordingCapture> capture_;
    QLabel* shortcutLabel_;
    QPushButton* recordButton_;
    QPushButton* clearButton_;
};

// A button row: the button at the small control size calls `onTap`.
class GeneralActionRow : public SettingsRow {
  public:
    GeneralActionRow(const std::string& title, const std::string& description, AppThemePreset theme,
                     const std::string& buttonTitle, std::function<void()> onTap, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }

  private:
    QPushButton* button_;
};

}  // namespace corvane
