// The application delegate as the settings window sees it: every operation of the settings' delegate
// interface forwarded to the delegate and its components. The delegate owns it; the settings hold it
// weakly, so they stop reaching the application once the delegate is gone.
#pragma once

#include "settings/settings_window_controller_delegate.h"

namespace corvane {

class AppDelegate;

class AppSettingsBridge : public SettingsWindowControllerDelegate {
  public:
    explicit AppSettingsBridge(AppDelegate& app) : app_(app) {}

    void applyStatusItemMode() override;
    void applyStatusItemModeSwitch() override;
    bool isLaunchAtLoginEnabled() override;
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
    void saveShortcut(const SnippetShortcut& shortcut, const std::string& defaultsKey) override;
    std::optional<std::uint16_t> keyCodeForCharacter(const std::string& text) override;
    bool isAcceptableGlobalHotKey(std::uint64_t modifierFlags) override;
    void registerHotKeys() override;
    bool isHotKeyRegistered(std::uint32_t id) override;

  private:
    AppDelegate& app_;
};

}  // namespace corvane
