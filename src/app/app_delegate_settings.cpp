// The application delegate's side of the settings window.
#include <algorithm>

#include "app/app_delegate.h"

#include "paste/hot_key_shortcuts.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "preferences/preferences.h"

namespace corvane {

// Screenshot monitoring follows the screenshots smart-folder flag. Then the menu is rebuilt, and
// the status item mode is switched last.
void AppDelegate::applyStatusItemMode() {
    if (flags_.isSmartFolderEnabled(SmartFolderKind::screenshots)) {
        refreshScreenshotMonitoring();
    } else {
        stopScreenshotMonitoring();
    }
    rebuildMenu();
    applyStatusItemModeSwitch();
}

// On failure, returns the login item's error description and leaves the menu as it is. On success,
// rebuilds the menu and returns nothing.
std::optional<std::string> AppDelegate::setLaunchAtLogin(bool enabled) {
    const auto result = enabled ? ports_.loginItem.registerItem() : ports_.loginItem.unregisterItem();
    if (!result.ok) return result.errorDescription;
    rebuildMenu();
    return std::nullopt;
}

void AppDelegate::setSmartFolderMostUsedThreshold(std::int64_t value) {
    const auto& rule = prefs::smartFolderMostUsedThreshold.rule();
    // The value is clamped to the preference rule's range before it is written. Were the range 1
    // to 50, 80 would be stored as 50.
    prefs::smartFolderMostUsedThreshold.write(ports_.defaults, std::clamp(value, rule.minimum, rule.maximum));
    rebuildMenu();
}

void AppDelegate::setSmartFolderEnabled(bool enabled, SmartFolderKind kind) {
    // The preference is written before the flag is read back, so monitoring starts or stops as the
    // flag now reports. Kinds other than screenshots only rebuild the menu.
    smartFolderEnabledPreference(kind).write(ports_.defaults, enabled);
    if (kind == SmartFolderKind::screenshots) {
        if (flags_.isSmartFolderEnabled(SmartFolderKind::screenshots)) {
            refreshScreenshotMonitoring();
        } else {
            stopScreenshotMonitoring();
        }
    }
    rebuildMenu();
}

// Made on the first call and kept, so later calls return the same pointer. The bridge goes in as a
// weak pointer, and the controller does not keep it alive.
const std::shared_ptr<SettingsRootController>& AppDelegate::settingsRootController() {
    if (!settingsRootController_) {
        settingsRootController_ = SettingsRootController::make(
            std::weak_ptr<SettingsWindowControllerDelegate>(settingsBridge_), store_,
            appServices_.updateProvider,
            SettingsRootController::Ports{ports_.defaults, ports_.alerts, ports_.application,
                                          supportPreferences_},
            [this] { achievementStore_.recordSnippetCreated(); });
    }
    return settingsRootController_;
}

// ---- What the settings reach in the menus, the translation and the hot keys ---------------------------

void AppDelegate::setMenuSearchQueryForSettings(const std::string& query) {
    statusMenu_.setMenuSearchQuery(query);
}

void AppDelegate::setTranslationEnabledForSettings(bool enabled) {
    translation_.setTranslationEnabled(enabled);
}

void AppDelegate::setTranslationTargetLanguageForSettings(const std::string& code) {
    translation_.setTranslationTargetLanguage(code);
}

std::string AppDelegate::currentTranslationTargetLanguageCodeForSettings() const {
    return translation_.currentTranslationTargetLanguageCode();
}

std::vector<std::string> AppDelegate::availableTranslationTargetLanguageCodesForSettings() const {
    const auto& codes = translation_.availableTranslationTargetLanguageCodes();
    // Copies the codes into a new vector for the caller.
    return {codes.begin(), codes.end()};
}

std::optional<SnippetShortcut> AppDelegate::loadShortcutForSettings(const std::string& key) const {
    return loadShortcut(ports_.defaults, key);
}

void AppDelegate::saveShortcutForSettings(const SnippetShortcut& shortcut, const std::string& key) {
    saveShortcut(ports_.defaults, shortcut, key);
}

std::optional<std::uint16_t> AppDelegate::keyCodeForCharacterForSettings(const std::string& text) const {
    return keyCodeForCharacter(text);
}

bool AppDelegate::isAcceptableGlobalHotKeyForSettings(std::uint64_t modifierFlags) const {
    return isAcceptableGlobalHotKey(modifierFlags);
}

void AppDelegate::registerHotKeysForSettings() {
    hotKeys_.registerHotKeys();
}

bool AppDelegate::isHotKeyRegisteredForSettings(std::uint32_t id) const {
    // A linear search through the ids the hot keys report as registered.
    const auto ids = hotKeys_.registeredIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace corvane
