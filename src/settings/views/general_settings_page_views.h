// The six general settings pages as widgets: the hero card, then one card of rows with a divider
// between neighbouring rows. Each page edits its own copy of the values (general_settings_pages.h) and
// redraws its rows whenever a copy changes, so a refused change springs back on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/general_hot_key_row_model.h"
#include "settings/general_settings_pages.h"
#include "settings/views/settings_page.h"
#include "viewkit/settings_hero.h"

namespace corvane {

class SettingsRow;
class GeneralHotKeyRow;
class SettingsRowsContainer;

// The shape every general page shares.
class GeneralSettingsPageBase : public SettingsPage {
  public:
    const std::vector<SettingsRow*>& rows() const { return rows_; }
    QWidget* heroCard() const { return hero_; }
    // Reads every row's value again.
    void refreshRows();

  protected:
    GeneralSettingsPageBase(const SettingsPageContext& context, SettingsPageKind icon, std::string title,
                            std::string subtitle);
    // Lays the page out with these rows, in order; call once from the page's constructor.
    void setRows(std::vector<SettingsRow*> rows, AppThemePreset theme);
    // The context the hero card is drawn from; a card already shown is drawn again.
    void replaceHero(const SettingsPageContext& context);

  private:
    SettingsPageKind icon_;
    std::string title_;
    std::string subtitle_;
    SettingsPageContext context_;
    QWidget* hero_ = nullptr;
    std::vector<SettingsRow*> rows_;
};

class GeneralSettingsPageView : public GeneralSettingsPageBase {
  public:
    explicit GeneralSettingsPageView(const SettingsPageContext& context);
    GeneralSettingsPageValues& values() { return *values_; }

  private:
    std::unique_ptr<GeneralSettingsPageValues> values_;
};

class ClipboardSettingsPageView : public GeneralSettingsPageBase {
  public:
    explicit ClipboardSettingsPageView(const SettingsPageContext& context);
    ClipboardSettingsPageValues& values() { return *values_; }

  private:
    std::unique_ptr<ClipboardSettingsPageValues> values_;
};

class TranslationSettingsPageView : public GeneralSettingsPageBase {
  public:
    // `preferredLanguages`: the user's languages, most preferred first, which the picker lists first.
    TranslationSettingsPageView(const SettingsPageContext& context,
                                std::vector<std::string> preferredLanguages);
    TranslationSettingsPageValues& values() { return *values_; }

  private:
    std::unique_ptr<TranslationSettingsPageValues> values_;
};

class ShortcutsSettingsPageView : public GeneralSettingsPageBase {
  public:
    ShortcutsSettingsPageView(const SettingsPageContext& context, HotKeyRowServices services);
    ~ShortcutsSettingsPageView() override;
    // Stops every recording; nothing recorded is kept.
    void pageWillDisappear() override;
    ShortcutsSettingsPageValues& values() { return *values_; }
    GeneralHotKeyRow* hotKeyRow(std::size_t row) const { return hotKeyRows_.at(row); }

  private:
    std::unique_ptr<ShortcutsSettingsPageValues> values_;
    std::vector<GeneralHotKeyRow*> hotKeyRows_;
};

class AppearanceSettingsPageView : public GeneralSettingsPageBase {
  public:
    explicit AppearanceSettingsPageView(const SettingsPageContext& context);
    AppearanceSettingsPageValues& values() { return *values_; }

  private:
    SettingsPageContext contextNow() const;

    SettingsPageContext context_;
    std::unique_ptr<AppearanceSettingsPageValues> values_;
    HeroIconSetOption heroIconSetShown_;
};

class PrivacySettingsPageView : public GeneralSettingsPageBase {
  public:
    explicit PrivacySettingsPageView(const SettingsPageContext& context);
    PrivacySettingsPageValues& values() { return *values_; }

  private:
    std::unique_ptr<PrivacySettingsPageValues> values_;
};

}  // namespace corvane
