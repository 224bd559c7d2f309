// The logic half of the settings window's controller: it owns the view model, reaches the application
// through the weak delegate, and builds the root content with its values and callbacks. The window
// itself hosts the views built from that content. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/update_provider.h"
#include "platform/user_defaults.h"
#include "settings/hot_key_settings.h"
#include "settings/settings_root_content.h"
#include "settings/settings_view_model.h"
#include "settings/settings_window_controller_delegate.h"
#include "settings/support_preferences.h"
#include "snippets/snippet_store.h"

namespace corvane {

class SettingsRootController : public std::enable_shared_from_this<SettingsRootController> {
  public:
    struct Ports {
        UserDefaults& defaults;
        Alerts& alerts;
        Application& application;
        SupportPreferences& supportPreferences;
    };

    // The view model starts at the general page; its `onDataChanged` runs the delegate's common tail
    // while the delegate lives.
    static std::shared_ptr<SettingsRootController> make(
        std::weak_ptr<SettingsWindowControllerDelegate> delegate, std::shared_ptr<SnippetStore> store,
        std::shared_ptr<UpdateProvider> updateProvider, Ports ports,
        std::function<void()> recordSnippetCreated);

    const std::weak_ptr<SettingsWindowControllerDelegate> delegateBridge;
    const std::shared_ptr<SettingsViewModel> viewModel;
    // The update provider of the application services.
    const std::shared_ptr<UpdateProvider> appServices;

    // Every value read now, and callbacks that hold this controller weakly.
    SettingsRootContent makeRootView();

    // The callbacks. Each answers false when the change was not taken (nothing stored, or the stored
    // value put back); otherwise it ends with the delegate's common tail and answers true.
    bool onLaunchAtLoginChanged(bool enabled);
    bool onCustomMenuChanged(bool enabled);
    bool onMenuSearchChanged(bool enabled);
    bool onMenuSearchResultLimitChanged(std::int64_t limit);
    bool onSectionCountersChanged(bool enabled);
    bool onHintsChanged(bool enabled);
    bool onAutoUpdateEnabledChanged(bool enabled);
    void onCheckForUpdatesNow();
    bool onSmartSortingChanged(bool enabled);
    bool onSensitiveDataMaskingChanged(bool enabled);
    bool onClipboardHistoryLimitChanged(std::int64_t limit);
    bool onSmartFolderMostUsedEnabledChanged(bool enabled);
    bool onSmartFolderMostUsedThresholdChanged(std::int64_t threshold);
    bool onTicketTrackerBaseURLsChanged(const std::vector<std::string>& texts);
    bool onPullRequestBaseURLsChanged(const std::vector<std::string>& texts);
    bool onSmartFolderEnabledChanged(SmartFolderKind kind, bool enabled);
    bool onTranslationEnabledChanged(bool enabled);
    bool onTranslationTargetLanguageCodeChanged(const std::string& code);
    // None (the page's clear button) stands for the hot key's default chord.
    bool onHotKeyChanged(const HotKeySetting& hotKey, const std::optional<SnippetShortcut>& shortcut);
    void onMenuBarIconChanged(MenuBarIconOption icon);

    // The codes in the order the translation page lists them (en, es, de, fr, ja, ru); others dropped.
    static std::vector<std::string> orderedTargetLanguageCodes(const std::vector<std::string>& codes);

  private:
    SettingsRootController(std::weak_ptr<SettingsWindowControllerDelegate> delegate,
                           std::shared_ptr<SettingsViewModel> viewModel,
                           std::shared_ptr<UpdateProvider> updateProvider, Ports ports);

    // The pattern of every setting: no delegate, false; the own step (which may refuse); the common
    // tail; true.
    bool changeSetting(const std::function<bool(SettingsWindowControllerDelegate&)>& ownStep);
    bool applyHotKey(SettingsWindowControllerDelegate& delegate, const HotKeySetting& hotKey,
                     const SnippetShortcut& shortcut);
    bool isTakenByAnotherHotKey(SettingsWindowControllerDelegate& delegate, const HotKeySetting& hotKey,
                                const SnippetShortcut& shortcut);

    Ports ports_;
};

}  // namespace corvane
