// The settings window's controller: the interface the rest of the application drives (show a page, tell
// whether its window exists and is visible), and the controller of the real window over the
// `SettingsWindow` port.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/application.h"
#include "settings/settings_root_controller.h"
#include "settings/settings_selection.h"
#include "settings/settings_window.h"

namespace corvane {

class SettingsController {
  public:
    virtual ~SettingsController() = default;
    virtual bool hasWindow() const = 0;
    virtual void show(const SettingsSelection& selection) = 0;
    virtual bool isWindowVisible() const = 0;
    // The translation component stored a new set of languages it can translate into.
    virtual void availableTranslationLanguagesDidChange() {}
};

// A controller without a window: showing a page opens nothing; it reports a window that is visible once
// shown, so the opener does not keep making new controllers. For runs that have no window to show.
class PlaceholderSettingsWindowController : public SettingsController {
  public:
    bool hasWindow() const override { return true; }
    void show(const SettingsSelection&) override { shown_ = true; }
    bool isWindowVisible() const override { return shown_; }

  private:
    bool shown_ = false;
};

class SettingsWindowController : public SettingsController,
                                 public std::enable_shared_from_this<SettingsWindowController> {
  public:
    static constexpr double kWidth = 1040;
    static constexpr double kHeight = 680;
    static constexpr double kMinimumWidth = 900;
    static constexpr double kMinimumHeight = 560;

    // Sets the window up (1040 × 680, at least 900 × 560, centred, hidden) and installs the root view.
    // `root` holds the delegate weakly, owns the view model and builds the root content.
    static std::shared_ptr<SettingsWindowController> make(std::shared_ptr<SettingsRootController> root,
                                                          std::shared_ptr<SettingsWindow> window,
                                                          Application& application);

    const std::weak_ptr<SettingsWindowControllerDelegate>& delegateBridge() const {
        return root_->delegateBridge;
    }
    const std::shared_ptr<SettingsViewModel>& viewModel() const { return root_->viewModel; }
    const std::shared_ptr<UpdateProvider>& appServices() const { return root_->appServices; }
    // Whether a root view is hosted now: from the construction until the window closes, and again from
    // the next `show`.
    bool hasHostingView() const { return hostingView_; }

    bool hasWindow() const override { return window_ != nullptr; }
    // The page, fresh values, centred when it was hidden, the application active, the window in front.
    void show(const SettingsSelection& selection) override;
    bool isWindowVisible() const override { return window_ && window_->isVisible(); }
    // Rebuilds the shown root view (keeping the page) when the languages differ from those it shows.
    void availableTranslationLanguagesDidChange() override;

    // The window is closing: the root view is dropped (its page leaves) and the application goes back to
    // the accessory policy.
    void windowWillClose();

  private:
    SettingsWindowController(std::shared_ptr<SettingsRootController> root,
                             std::shared_ptr<SettingsWindow> window, Application& application);
    void installHostingView();
    void hostFreshRootView();

    std::shared_ptr<SettingsRootController> root_;
    std::shared_ptr<SettingsWindow> window_;
    Application& application_;
    bool hostingView_ = false;
    // The translation languages the hosted root view was built with.
    std::set<std::string> hostedLanguageCodes_;
};

}  // namespace corvane
