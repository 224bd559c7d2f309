// The smart-folder page: the hero card, the most-used card (switch and threshold stepper, the stepper
// dimmed and locked while the switch is off) and the folder card with one switch row per folder and the
// two base-address list editors after the issue-tracker and pull-request rows.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <vector>

#include "preferences/setting_binding.h"
#include "settings/smart_folders_settings_page_view.h"
#include "settings/views/general_setting_rows.h"
#include "settings/views/settings_page.h"

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace corvane {

// The row of one folder: its symbol and title over its description, and its switch.
class QtSmartFolderToggleRow : public SettingsRow {
  public:
    explicit QtSmartFolderToggleRow(SmartFolderToggleRow row, QWidget* parent = nullptr);
    SmartFolderKind folder() const { return row_.folder; }
    void refresh() override;
    SettingsSwitch* toggle() const { return switch_; }

  private:
    SmartFolderToggleRow row_;
    SettingsSwitch* switch_;
};

// One base-address list: the header with its Add button, then a field and a remove button per entry,
// or the empty-state text.
class QtBaseAddressListEditor : public QWidget {
  public:
    QtBaseAddressListEditor(SmartFoldersSettingsPageView& model, BaseAddressList list,
                            QWidget* parent = nullptr);
    BaseAddressList list() const { return list_; }
    QToolButton* addButton() const { return addButton_; }
    // The entry fields in list order, and their remove buttons.
    const std::vector<QLineEdit*>& fields() const { return fields_; }
    const std::vector<QToolButton*>& removeButtons() const { return removeButtons_; }
    // Null while the list has entries.
    QLabel* emptyText() const { return emptyText_; }

  private:
    // Builds the rows anew from the page's list.
    void rebuildEntries();

    SmartFoldersSettingsPageView& model_;
    BaseAddressList list_;
    BaseAddressEditorTexts texts_;
    QToolButton* addButton_;
    QVBoxLayout* entriesLayout_;
    QWidget* entries_ = nullptr;
    std::vector<QLineEdit*> fields_;
    std::vector<QToolButton*> removeButtons_;
    QLabel* emptyText_ = nullptr;
};

class QtSmartFoldersSettingsPage : public SettingsPage {
  public:
    explicit QtSmartFoldersSettingsPage(const SettingsPageContext& context, QWidget* parent = nullptr);
    ~QtSmartFoldersSettingsPage() override;

    SmartFoldersSettingsPageView& model() { return model_; }
    // An entry still being typed is stored.
    void pageWillDisappear() override;
    // The root handed in a new switch map: every folder switch follows it.
    void setEnabledMap(std::map<SmartFolderKind, bool> enabledMap);

    GeneralSettingRow* mostUsedRow() const { return mostUsedRow_; }
    GeneralStepperRow* thresholdRow() const { return thresholdRow_; }
    double thresholdOpacity() const;
    // The folder card's items top to bottom: toggle rows, list editors and dividers.
    QWidget* folderCard() const { return folderCard_; }
    const std::vector<QtSmartFolderToggleRow*>& folderRows() const { return folderRows_; }
    QtBaseAddressListEditor* listEditor(BaseAddressList list) const;

  private:
    void refreshThreshold();

    SmartFoldersSettingsPageView model_;
    GeneralSettingRow* mostUsedRow_ = nullptr;
    GeneralStepperRow* thresholdRow_ = nullptr;
    QGraphicsOpacityEffect* thresholdDimming_ = nullptr;
    QWidget* folderCard_ = nullptr;
    std::vector<QtSmartFolderToggleRow*> folderRows_;
    QtBaseAddressListEditor* ticketEditor_ = nullptr;
    QtBaseAddressListEditor* pullRequestEditor_ = nullptr;
};

}  // namespace corvane
