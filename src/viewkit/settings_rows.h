// The rows every settings page builds from: the row frame (label, flexible spacer, controls at the
// right edge), the divider between rows, the switch and the stepper, and the switch and stepper rows. A
// row keeps no setting: it shows what its binding's getter returns and hands changes to the setter;
// `refresh` reads the getter again, which the page runs after every change of its values (a refused
// change springs the row back that way).
#pragma once

#include <QAbstractButton>
#include <QSpinBox>
#include <QValidator>
#include <QWidget>
#include <cstdint>
#include <string>

#include "preferences/appearance_options.h"
#include "preferences/setting_binding.h"

class QHBoxLayout;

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
    // Appends a control at the right edge, after the controls added before; a control other than a
    // label gets the row's title as its accessible name (a label keeps its text).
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

// A spin box stepping by one: the arrows, Up and Down (and the wheel) step, so every step is one whole
// value. A number typed into it counts once the field is left (Tab, Return, the focus elsewhere), never
// digit by digit: one past a bound is clamped to it as the arrows stop there, and text that is no number
// gives way to the value it had (enteredStepperValue). Its value sits right-aligned in a text area wide
// enough for the widest value of its range and at least 28 wide, and the box keeps that one size.
class SettingsStepper : public QSpinBox {
  public:
    SettingsStepper(std::int64_t minimum, std::int64_t maximum, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // Any text may stand in the field while it is typed; only a whole number inside the range is
    // final as it is. What the field holds when it is left is set right by fixup.
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};

// A switch row. A badge beside the title (`badge`, none when empty) marks a setting still being tried
// out.
class GeneralSettingRow : public SettingsRow {
  public:
    GeneralSettingRow(const std::string& title, const std::string& description, AppThemePreset theme,
                      SettingBinding<bool> isOn, const std::string& badge = {}, QWidget* parent = nullptr);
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

}  // namespace corvane
