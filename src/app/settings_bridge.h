// The application as the settings window sees it: every operation of the settings' delegate interface,
// answered by the assemblies and components that own what it touches. The delegate owns it; the
// settings hold it weakly, so they stop reaching the application once the delegate is gone.
#pragma once

#include <functional>

#include "app/capture_assembly.h"
#include "app/feature_flags.h"
#include "app/menus_assembly.h"
#include "app/paste_road_assembly.h"
#include "app/status_item_icon.h"
#include "platform/login_item.h"
#include "platform/user_defaults.h"
#include "settings/settings_window_controller_delegate.h"

namespace corvane {

class AppSettingsBridge : public SettingsWindowControllerDelegate {
  public:
    struct Parts {
        UserDefaults& defaults;
        LoginItem& loginItem;
        const FeatureFlags& flags;
        CaptureAssembly& capture;
        PasteRoadAssembly& pasteRoad;
        MenusAssembly& menus;
        StatusItemIcon& statusItemIcon;
        // Puts the status item in the mode the settings choose (the application's own operation).
        std::function<void()> applyStatusItemModeSwitch;
    };

    explicit AppSettingsBridge(Parts parts) : parts_(std::move(parts)) {}

    // The common tail of every setting: the screenshot watcher as its folder's switch says, the menu
    // rebuilt, the status item in its mode.
    void applyStatusItemMode() override;
    void applyStatusItemModeSwitch() override;
    bool isLaunchAtLoginEnabled() override;
    // The error's description on failure, with nothing changed.
    std::optional<std::string> setLaunchAtLogin(bool enabled) override;
    void setSmartFolderMostUsedThreshold(std::int64_t value) override;
    void setSmartFolderEnabled(bool enabled, SmartFolderKind kind) override;
    bool isCustomMenuEnabled() override;
    bool isMenuSearchEnabled() override;
    bool isSensitiveDataMaskingEnabled() override;
    bool isTranslationEnabled() override;
    bool isSmartFolderEnabled(SmartFolderKind kind) override;
    bool isHintsEnabled() override;
    bool isSectionCountersEnabled() override;
    bool isSmartFolderMostUsedEnabled() override;
    void refreshScreenshotMonitoring() override;
    void stopScreenshotMonitoring() override;
    void enforceHistoryLimit() override;
    void rebuildSmartFolderClipboard() override;
    void scheduleHistoryPersist() override;
    void updateStatusItemIcon() override;
    void rebuildMenu() override;
    void setMenuSearchQuery(const std::string& query) override;
    std::vector<std::string> ticketTrackerBaseURLStrings() override;
    std::vector<std::string> pullRequestBaseURLStrings() override;
    void saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) override;
    void savePullRequestBaseURLs(const std::vector<std::string>& texts) override;
    void setTranslationEnabled(bool enabled) override;
    void setTranslationTargetLanguage(const std::string& code) override;
    std::string currentTranslationTargetLanguageCode() override;
    std::vector<std::string> availableTranslationTargetLanguageCodes() override;
    std::optional<SnippetShortcut> loadShortcut(const std::string& defaultsKey) override;
    bool saveShortcut(const SnippetShortcut& shortcut, const std::string& defaultsKey) override;
    std::optional<std::uint16_t> keyCodeForCharacter(const std::string& text) override;
    bool isAcceptableGlobalHotKey(std::uint64_t modifierFlags) override;
    void registerHotKeys() override;
    bool isHotKeyRegistered(std::uint32_t id) override;

  private:
    Parts parts_;
};

}  // namespace corvane
