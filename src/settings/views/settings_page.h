// The seam between the settings window and its pages: what a page is built from, the page itself with
// its leaving step, and the registry of page builders by page kind. The window looks a builder up each
// time the selection changes; a kind with no builder gets a stand-in page.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/asset_catalog.h"
#include "settings/appearance_options.h"
#include "settings/settings_root_content.h"
#include "settings/settings_selection.h"
#include "settings/settings_view_model.h"

namespace corvane {

// The page a selection shows: a group's page is the snippet page of the root entry.
using SettingsPageKind = SettingsSelection::Page;
SettingsPageKind settingsPageKind(const SettingsSelection& selection);

// What one page is built from. `root` holds the values as stored when this page is built, and the
// callbacks that change them.
struct SettingsPageContext {
    std::shared_ptr<SettingsViewModel> viewModel;
    std::shared_ptr<const SettingsRootContent> root;
    AppThemePreset theme = AppThemePreset::system;
    HeroIconSetOption heroIconSet = HeroIconSetOption::classic;
    const AssetCatalog* assets = nullptr;
};

// A page of the settings window. When the user leaves it (another entry, or the window closed),
// `pageWillDisappear` runs exactly once before the page is dropped: a page commits an edit in progress
// with the values it holds and stops a recording there.
class SettingsPage : public QWidget {
  public:
    using QWidget::QWidget;
    virtual void pageWillDisappear() {}
};

using SettingsPageBuilder = std::function<SettingsPage*(const SettingsPageContext&)>;

class SettingsPageRegistry {
  public:
    void add(SettingsPageKind kind, SettingsPageBuilder builder);
    // Nothing when no page of this kind is registered.
    const SettingsPageBuilder* builder(SettingsPageKind kind) const;

  private:
    std::map<SettingsPageKind, SettingsPageBuilder> builders_;
};

}  // namespace corvane
