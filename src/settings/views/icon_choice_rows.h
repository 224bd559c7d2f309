// The two rows of the Appearance page that choose pictures: the icon set of the pages' hero artwork and
// the tray icon. Each is a picker on the shared row frame; a choice goes through the binding.
#pragma once

#include <string>

#include "preferences/appearance_options.h"
#include "preferences/setting_binding.h"
#include "settings/views/general_setting_rows.h"

namespace corvane {

// A picker 180 wide with the four hero icon sets by name.
class GeneralHeroIconSetRow : public SettingsRow {
  public:
    GeneralHeroIconSetRow(const std::string& title, const std::string& description,
                          SettingBinding<HeroIconSetOption> selectedSet, QWidget* parent = nullptr);
    void refresh() override;
    QComboBox* picker() const { return picker_; }

  private:
    SettingBinding<HeroIconSetOption> selectedSet_;
    QComboBox* picker_;
};

// A picker 230 wide with the six tray icons, each by name beside its picture in `iconSet` at 16 x 16,
// or its fallback symbol when the set has no picture of it.
class GeneralMenuIconRow : public SettingsRow {
  public:
    GeneralMenuIconRow(const std::string& title, const std::string& description, AppThemePreset theme,
                       MenuBarIconSetOption iconSet, SettingBinding<MenuBarIconOption> icon,
                       QWidget* parent = nullptr);
    void refresh() override;
    QComboBox* picker() const { return picker_; }

  private:
    SettingBinding<MenuBarIconOption> icon_;
    QComboBox* picker_;
};

}  // namespace corvane
