// A page of the settings window and what it is built from: the part of the seam between the window
// and its pages that every page shares, wherever the page lives. The window's registry of page
// builders is in settings/views/settings_page.h.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/asset_catalog.h"
#include "preferences/appearance_options.h"

namespace corvane {

// The settings window's state and the values it read (settings/): only named here, so that a page
// that does not read them needs nothing of the settings window.
class SettingsViewModel;
struct SettingsRootContent;

// Stops following a choice.
using SettingsUnfollow = std::function<void()>;

// What one page is built from. `root` holds the values as stored when this page is built, and the
// callbacks that change them.
struct SettingsPageContext {
    std::shared_ptr<SettingsViewModel> viewModel;
    std::shared_ptr<const SettingsRootContent> root;
    AppThemePreset theme = AppThemePreset::system;
    HeroIconSetOption heroIconSet = HeroIconSetOption::classic;
    const AssetCatalog* assets = nullptr;
    // Calls back with every hero icon set chosen while the page is shown, until the step it answers
    // runs; none without a view model.
    std::function<SettingsUnfollow(std::function<void(HeroIconSetOption)>)> followHeroIconSet = {};
};

// A page of the settings window. When the user leaves it (another entry, or the window closed),
// `pageWillDisappear` runs exactly once before the page is dropped: a page commits an edit in progress
// with the values it holds and stops a recording there.
class SettingsPage : public QWidget {
  public:
    using QWidget::QWidget;
    virtual void pageWillDisappear() {}
};

}  // namespace corvane
