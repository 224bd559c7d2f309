// The row kinds of the settings window's own pages: a language picker, a hot-key recorder and a button,
// each on the shared row frame (viewkit/settings_rows.h, with the switch and stepper rows). A row keeps no
// setting: it shows what its binding's getter returns and hands changes to the setter; `refresh` reads the
// getter again, which the page runs after every change of its values (a refused change springs the row back
// that way).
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
#include "preferences/setting_binding.h"
#include "settings/general_hot_key_row_model.h"
#include "viewkit/settings_rows.h"

class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QHBoxLayout;
class QPushButton;

namespace corvane {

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
                     HotKeyRowServices services, std::size_t row = 0, QWidget* parent = nullptr);
    ~GeneralHotKeyRow() override;
    void refresh() override;
    // Ends a recording without changing anything (the page going away).
    void stopRecording();

    GeneralHotKeyRowModel& model() { return *model_; }
    QLabel* shortcutLabel() const { return shortcutLabel_; }
    // "In use by another application", shown while the hot key could not be registered.
    QLabel* inUseLabel() const { return inUseLabel_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* clearButton() const { return clearButton_; }

  private:
    std::unique_ptr<GeneralHotKeyRowModel> model_;
    std::unique_ptr<ShortcutRecordingCapture> capture_;
    QLabel* shortcutLabel_;
    QLabel* inUseLabel_;
    bool keyboardGrabbed_ = false;
    bool inUseShown_ = false;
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
