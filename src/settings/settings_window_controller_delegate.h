// The application delegate as the settings window uses it: the settings read and change the rest of the
// application only through these operations. The window holds it weakly. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "smartfolders/smart_folder_kind.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

class SettingsWindowControllerDelegate {
  public:
    virtual ~SettingsWindowControllerDelegate() = default;

    // The common tail of every setting: start or stop the screenshot watcher as its folder's switch
    // says, rebuild the status menu, then put the status item in its mode.
    virtual void applyStatusItemMode() = 0;
    // Only the last step: the custom panel on a left click, or the native menu attached.
    virtual void applyStatusItemModeSwitch() = 0;

    // Whether the session starts the application at login (only an enabled entry counts).
    virtual bool isLaunchAtLoginEnabled() = 0;
    // Registers or removes the login entry and rebuilds the menu; on failure, the error's description
    // and nothing changed.
    virtual std::optional<std::string> setLaunchAtLogin(bool enabled) = 0;
    // Stores the threshold clamped to 1...50, then rebuilds the menu.
    virtual void setSmartFolderMostUsedThreshold(std::int64_t value) = 0;
    // Stores the folder's switch; the screenshots folder also starts or stops its watcher; rebuilds the
    // menu.
    virtual void setSmartFolderEnabled(bool enabled, SmartFolderKind kind) = 0;

    // The stored switches, true when absent.
    virtual bool isCustomMenuEnabled() = 0;
    virtual bool isMenuSearchEnabled() = 0;
    virtual bool isSensitiveDataMaskingEnabled() = 0;
    virtual bool isTranslationEnabled() = 0;
    virtual bool isSmartFolderEnabled(SmartFolderKind kind) = 0;
    virtual bool isHintsEnabled() = 0;
    virtual bool isSectionCountersEnabled() = 0;
    virtual bool isSmartFolderMostUsedEnabled() = 0;

    virtual void refreshScreenshotMonitoring() = 0;
    virtual void stopScreenshotMonitoring() = 0;
    virtual void enforceHistoryLimit() = 0;
    virtual void rebuildSmartFolderClipboard() = 0;
    virtual void scheduleHistoryPersist() = 0;
    virtual void updateStatusItemIcon() = 0;
    virtual void rebuildMenu() = 0;
    // The text of the menu search.
    virtual void setMenuSearchQuery(const std::string& query) = 0;

    virtual std::vector<std::string> ticketTrackerBaseURLStrings() = 0;
    virtual std::vector<std::string> pullRequestBaseURLStrings() = 0;
    // Normalise, drop what is no base address, store, rebuild the menu.
    virtual void saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) = 0;
    virtual void savePullRequestBaseURLs(const std::vector<std::string>& texts) = 0;

    virtual void setTranslationEnabled(bool enabled) = 0;
    virtual void setTranslationTargetLanguage(const std::string& code) = 0;
    // One of the six target codes; "en" for anything else.
    virtual std::string currentTranslationTargetLanguageCode() = 0;
    // The codes that can be translated to now, in any order.
    virtual std::vector<std::string> availableTranslationTargetLanguageCodes() = 0;

    // The shortcut stored under the key; none when absent or undecodable.
    virtual std::optional<SnippetShortcut> loadShortcut(const std::string& defaultsKey) = 0;
    // False when it could not be stored (the reason is logged).
    virtual bool saveShortcut(const SnippetShortcut& shortcut, const std::string& defaultsKey) = 0;
    // The key code of a first character a-z or 0-9 (lower-cased); none for anything else.
    virtual std::optional<std::uint16_t> keyCodeForCharacter(const std::string& text) = 0;
    // A global hot key needs Super, Ctrl or Alt.
    virtual bool isAcceptableGlobalHotKey(std::uint64_t modifierFlags) = 0;
    // Releases and registers every global hot key from the stored shortcuts.
    virtual void registerHotKeys() = 0;
    // Whether the hot key with this id holds its grab after the last registerHotKeys.
    virtual bool isHotKeyRegistered(std::uint32_t id) = 0;
};

}  // namespace corvane
