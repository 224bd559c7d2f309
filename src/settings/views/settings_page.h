// The seam between the settings window and its pages: the page kinds and the registry of page builders
// by page kind (the page and what it is built from are in viewkit/settings_page.h). The window looks a
// builder up each time the selection changes; a kind with no builder gets a stand-in page.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "settings/settings_root_content.h"
#include "settings/settings_selection.h"
#include "settings/settings_view_model.h"
#include "viewkit/settings_page.h"

namespace corvane {

// The page a selection shows: a group's page is the snippet page of the root entry.
SettingsPageKind settingsPageKind(const SettingsSelection& selection);

// The context of a page built now: the view model's appearance choices, and its hero icon set followed.
SettingsPageContext settingsPageContext(std::shared_ptr<SettingsViewModel> viewModel,
                                        std::shared_ptr<const SettingsRootContent> root,
                                        const AssetCatalog* assets);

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
