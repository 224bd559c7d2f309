#include "settings/settings_window_controller.h"

namespace corvane {

std::shared_ptr<SettingsWindowController> SettingsWindowController::make(
    std::shared_ptr<SettingsRootController> root, std::shared_ptr<SettingsWindow> window,
    Application& application) {
    std::shared_ptr<SettingsWindowController> controller(
        new SettingsWindowController(std::move(root), std::move(window), application));
    std::weak_ptr<SettingsWindowController> weak = controller;
    controller->window_->setWillCloseHandler([weak] {
        if (auto strong = weak.lock()) strong->windowWillClose();
    });
    controller->installHostingView();
    return controller;
}

SettingsWindowController::SettingsWindowController(std::shared_ptr<SettingsRootController> root,
                                                   std::shared_ptr<SettingsWindow> window,
                                                   Application& application)
    : root_(std::move(root)), window_(std::move(window)), application_(application) {
    window_->resize(kWidth, kHeight);
    window_->setMinimumSize(kMinimumWidth, kMinimumHeight);
    window_->centre();
}

void SettingsWindowController::installHostingView() {
    hostFreshRootView();
}

void SettingsWindowController::hostFreshRootView() {
    SettingsRootContent content = root_->makeRootView();
    hostedLanguageCodes_ = {content.availableTranslationTargetLanguageCodes.begin(),
                            content.availableTranslationTargetLanguageCodes.end()};
    // The root view reads the values again for every page it builds later; the root controller holds
    // no view, so holding it here makes no cycle.
    window_->setRootContent({std::move(content), [root = root_] { return root->makeRootView(); }});
    hostingView_ = true;
}

void SettingsWindowController::show(const SettingsSelection& selection) {
    viewModel()->applySelection(selection);
    hostFreshRootView();
    if (!window_->isVisible()) window_->centre();
    application_.setActivationPolicy(ActivationPolicy::regular);
    application_.activateIgnoringOtherApps();
    window_->show();
    window_->raiseAndActivate();
    application_.activateIgnoringOtherApps();
}

void SettingsWindowController::windowWillClose() {
    // A hidden page keeps nothing running: a recording in progress there would swallow every key press
    // of the application and keep the global hot keys suspended. `show` builds the content anew anyway.
    if (hostingView_) {
        window_->clearRootContent();
        hostingView_ = false;
    }
    application_.setActivationPolicy(ActivationPolicy::accessory);
}

void SettingsWindowController::availableTranslationLanguagesDidChange() {
    if (!hostingView_ || !window_->isVisible()) return;
    auto delegate = delegateBridge().lock();
    if (!delegate) return;
    const auto codes = delegate->availableTranslationTargetLanguageCodes();
    // The opener checks the languages before every showing, so the answer usually arrives while the
    // user already works on a page; an unchanged set would throw away the page's state for nothing.
    if (std::set<std::string>(codes.begin(), codes.end()) == hostedLanguageCodes_) return;
    viewModel()->reloadSnippets();
    hostFreshRootView();
}

}  // namespace corvane
