/*
 * Implements the settings window's delegate by forwarding each call to the part that owns the
 * state it touches, through the references held in parts_. Reads come from the feature flags or
 * directly from the defaults. Writes store the preference, restart the screenshot monitoring where
 * that depends on it, and rebuild the menu so it reflects the change.
 */
#include "app/settings_bridge.h"

#include <algorithm>

#include "base/log.h"
#include "paste/hot_key_shortcuts.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "preferences/preferences.h"

namespace corvane {

// The order is monitoring first, then the menu rebuild, then the mode switch, which is the
// application's own callback.
void AppSettingsBridge::applyStatusItemMode() {
    parts_.capture.applyScreenshotMonitoring();
    parts_.menus.rebuildMenu();
    parts_.applyStatusItemModeSwitch();
}
void AppSettingsBridge::applyStatusItemModeSwitch() {
    parts_.applyStatusItemModeSwitch();
}
bool AppSettingsBridge::isLaunchAtLoginEnabled() {
    return parts_.loginItem.status() == LoginItemStatus::enabled;
}
std::optional<std::string> AppSettingsBridge::setLaunchAtLogin(bool enabled) {
    // Enabling and disabling go through the same result check. A failure is logged and its
    // description is handed back to the settings to show.
    const auto result = enabled ? parts_.loginItem.registerItem() : parts_.loginItem.unregisterItem();
    if (!result.ok) {
        logError(logAreas::loginItem,
                 std::string(enabled ? "the launch-at-login entry could not be written: "
                                     : "the launch-at-login entry could not be removed: ") +
                     result.errorDescription);
        // The menu is not rebuilt on failure, because nothing changed.
        return result.errorDescription;
    }
    parts_.menus.rebuildMenu();
    return std::nullopt;
}
void AppSettingsBridge::setSmartFolderMostUsedThreshold(std::int64_t value) {
    const auto& rule = prefs::smartFolderMostUsedThreshold.rule();
    // An out-of-range value is stored at the nearest bound of the preference's rule, so anything
    // above rule.maximum is written as rule.maximum.
    prefs::smartFolderMostUsedThreshold.write(parts_.defaults, std::clamp(value, rule.minimum, rule.maximum));
    parts_.menus.rebuildMenu();
}
void AppSettingsBridge::setSmartFolderEnabled(bool enabled, SmartFolderKind kind) {
    smartFolderEnabledPreference(kind).write(parts_.defaults, enabled);
    // Only the screenshots folder has a watcher to switch on or off; the other kinds only need the
    // menu rebuilt.
    if (kind == SmartFolderKind::screenshots) parts_.capture.applyScreenshotMonitoring();
    parts_.menus.rebuildMenu();
}
bool AppSettingsBridge::isCustomMenuEnabled() {
    // Each of these five checks is answered by the feature flags rather than by reading the
    // defaults here.
    return parts_.flags.isCustomMenuEnabled();
}
bool AppSettingsBridge::isMenuSearchEnabled() {
    return parts_.flags.isMenuSearchEnabled();
}
bool AppSettingsBridge::isSensitiveDataMaskingEnabled() {
    return parts_.flags.isSensitiveDataMaskingEnabled();
}
bool AppSettingsBridge::isTranslationEnabled() {
    return parts_.flags.isTranslationEnabled();
}
bool AppSettingsBridge::isSmartFolderEnabled(SmartFolderKind kind) {
    return parts_.flags.isSmartFolderEnabled(kind);
}
bool AppSettingsBridge::isHintsEnabled() {
    // These three switches are read straight from the defaults on every call.
    return prefs::hintsEnabled.read(parts_.defaults);
}
bool AppSettingsBridge::isSectionCountersEnabled() {
    return prefs::sectionCountersEnabled.read(parts_.defaults);
}
bool AppSettingsBridge::isSmartFolderMostUsedEnabled() {
    return prefs::smartFolderMostUsedEnabled.read(parts_.defaults);
}
void AppSettingsBridge::refreshScreenshotMonitoring() {
    parts_.capture.refreshScreenshotMonitoring();
}
void AppSettingsBridge::stopScreenshotMonitoring() {
    parts_.capture.stopScreenshotMonitoring();
}
void AppSettingsBridge::enforceHistoryLimit() {
    parts_.capture.history().enforceHistoryLimit();
}
void AppSettingsBridge::rebuildSmartFolderClipboard() {
    parts_.capture.history().rebuildSmartFolderClipboard();
}
void AppSettingsBridge::scheduleHistoryPersist() {
    parts_.capture.history().scheduleHistoryPersist();
}
void AppSettingsBridge::updateStatusItemIcon() {
    parts_.statusItemIcon.updateStatusItemIcon();
}
void AppSettingsBridge::rebuildMenu() {
    parts_.menus.rebuildMenu();
}
void AppSettingsBridge::setMenuSearchQuery(const std::string& query) {
    parts_.menus.statusMenu().setMenuSearchQuery(query);
}
std::vector<std::string> AppSettingsBridge::ticketTrackerBaseURLStrings() {
    return parts_.menus.trackerBaseURLs().ticketTrackerBaseURLStrings();
}
std::vector<std::string> AppSettingsBridge::pullRequestBaseURLStrings() {
    return parts_.menus.trackerBaseURLs().pullRequestBaseURLStrings();
}
void AppSettingsBridge::saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) {
    parts_.menus.trackerBaseURLs().saveTicketTrackerBaseURLs(texts);
}
void AppSettingsBridge::savePullRequestBaseURLs(const std::vector<std::string>& texts) {
    parts_.menus.trackerBaseURLs().savePullRequestBaseURLs(texts);
}
void AppSettingsBridge::setTranslationEnabled(bool enabled) {
    parts_.pasteRoad.translation().setTranslationEnabled(enabled);
}
void AppSettingsBridge::setTranslationTargetLanguage(const std::string& code) {
    parts_.pasteRoad.translation().setTranslationTargetLanguage(code);
}
std::string AppSettingsBridge::currentTranslationTargetLanguageCode() {
    return parts_.pasteRoad.translation().currentTranslationTargetLanguageCode();
}
std::vector<std::string> AppSettingsBridge::availableTranslationTargetLanguageCodes() {
    // The catalogue's codes are copied into a fresh vector in their given order.
    const auto& codes = parts_.pasteRoad.translation().availableTranslationTargetLanguageCodes();
    return {codes.begin(), codes.end()};
}
std::optional<SnippetShortcut> AppSettingsBridge::loadShortcut(const std::string& defaultsKey) {
    // The call is qualified with corvane:: because unqualified lookup inside this member would
    // find the member itself and call it recursively. The same holds for the next three forwards.
    return corvane::loadShortcut(parts_.defaults, defaultsKey);
}
bool AppSettingsBridge::saveShortcut(const SnippetShortcut& shortcut, const std::string& defaultsKey) {
    return corvane::saveShortcut(parts_.defaults, shortcut, defaultsKey);
}
std::optional<std::uint16_t> AppSettingsBridge::keyCodeForCharacter(const std::string& text) {
    return corvane::keyCodeForCharacter(text);
}
bool AppSettingsBridge::isAcceptableGlobalHotKey(std::uint64_t modifierFlags) {
    return corvane::isAcceptableGlobalHotKey(modifierFlags);
}
void AppSettingsBridge::registerHotKeys() {
    parts_.pasteRoad.hotKeys().registerHotKeys();
}
bool AppSettingsBridge::isHotKeyRegistered(std::uint32_t id) {
    // The registered ids are fetched again on each call and searched linearly, so the answer
    // reflects the latest registerHotKeys.
    const auto ids = parts_.pasteRoad.hotKeys().registeredIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace corvane
