// The about page: the hero card, the name with the version text, the update card when the build lets
// the user configure automatic checks, what the application is, and three recipes. It holds no links.
#pragma once

#include <QLabel>

#include "platform/bundle.h"
#include "settings/about_settings_page_view.h"
#include "settings/views/general_setting_rows.h"
#include "settings/views/settings_page.h"

namespace corvane {

class QtAboutSettingsPage : public SettingsPage {
  public:
    explicit QtAboutSettingsPage(const SettingsPageContext& context,
                                 const BundleInfo& bundle = mainBundleInfo(), QWidget* parent = nullptr);

    const AboutSettingsPageView& model() const { return model_; }
    // The card items in page order after the hero card (object names "aboutVersionCard",
    // "aboutUpdateCard", "aboutWhatIsCard", "aboutRecipesCard"); the update card only when shown.
    QWidget* versionCard() const { return versionCard_; }
    QLabel* versionTextLabel() const { return versionText_; }
    // Null when the build does not let the user configure automatic checks.
    GeneralSettingRow* autoUpdateRow() const { return autoUpdateRow_; }
    GeneralActionRow* checkNowRow() const { return checkNowRow_; }

  private:
    AboutSettingsPageView model_;
    QWidget* versionCard_ = nullptr;
    QLabel* versionText_ = nullptr;
    GeneralSettingRow* autoUpdateRow_ = nullptr;
    GeneralActionRow* checkNowRow_ = nullptr;
};

}  // namespace corvane
