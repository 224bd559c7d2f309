#include "app/settings_bridge.h"

#include "app/app_delegate.h"

namespace corvane {

void AppSettingsBridge::applyStatusItemMode() {
    app_.applyStatusItemMode();
}
void AppSettingsBridge::applyStatusItemModeSwitch() {
    app_.applyStatusItemModeSwitch();
}
bool AppSettingsBridge::isLaunchAtLoginEnabled() {
    return app_.isLaunchAtLoginEnabled();
}
std::optional<std::string> AppSettingsBridge::setLaunchAtLogin(bool enabled) {
    return app_.setLaunchAtLogin(enabled);
}
void AppSettingsBridge::setSmartFolderMostUsedThreshold(std::int64_t value) {
    app_.setSmartFolderMostUsedThreshold(value);
}
void AppSettingsBridge::setSmartFolderEnabled(bool enabled, SmartFolderKind kind) {
    app_.setSmartFolderEnabled(enabled, kind);
}
bool AppSettingsBridge::isCustomMenuEnabled() {
    return app_.flags_.isCustomMenuEnabled();
}
bool AppSettingsBridge::isMenuSearchEnabled() {
    return app_.flags_.isMenuSearchEnabled();
}
bool AppSettingsBridge::isSensitiveDataMaskingEnabled() {
    return app_.flags_.isSensitiveDataMaskingEnabled();
}
bool AppSettingsBridge::isTranslationEnabled() {
    return app_.flags_.isTranslationEnabled();
}
bool AppSettingsBridge::isSmartFolderEnabled(SmartFolderKind kind) {
    return app_.flags_.isSmartFolderEnabled(kind);
}
bool AppSettingsBridge::isHintsEnabled() {
    return prefs::hintsEnabled.read(app_.ports_.defaults);
}
bool AppSettingsBridge::isSectionCountersEnabled() {
    return prefs::sectionCountersEnabled.read(app_.ports_.defaults);
}
bool AppSettingsBridge::isSmartFolderMostUsedEnabled() {
    return prefs::smartFolderMostUsedEnabled.read(app_.ports_.defaults);
}
void AppSettingsBridge::refreshScreenshotMonitoring() {
    app_.refreshScreenshotMonitoring();
}
void AppSettingsBridge::stopScreenshotMonitoring() {
    app_.stopScreenshotMonitoring();
}
void AppSettingsBridge::enforceHistoryLimit() {
    app_.history_.enforceHistoryLimit();
}
void AppSettingsBridge::rebuildSmartFolderClipboard() {
    app_.history_.rebuildSmartFolderClipboard();
}
void AppSettingsBridge::scheduleHistoryPersist() {
    app_.history_.scheduleHistoryPersist();
}
void AppSettingsBridge::updateStatusItemIcon() {
    app_.updateStatusItemIcon();
}
void AppSettingsBridge::rebuildMenu() {
    app_.rebuildMenu();
}
void AppSettingsBridge::setMenuSearchQuery(const std::string& query) {
    app_.setMenuSearchQueryForSettings(query);
}
std::vector<std::string> AppSettingsBridge::ticketTrackerBaseURLStrings() {
    return app_.trackerBaseURLs_.ticketTrackerBaseURLStrings();
}
std::vector<std::string> AppSettingsBridge::pullRequestBaseURLStrings() {
    return app_.trackerBaseURLs_.pullRequestBaseURLStrings();
}
void AppSettingsBridge::saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) {
    app_.trackerBaseURLs_.saveTicketTrackerBaseURLs(texts);
}
void AppSettingsBridge::savePullRequestBaseURLs(const std::vector<std::string>& texts) {
    app_.trackerBaseURLs_.savePullRequestBaseURLs(texts);
}
void AppSettingsBridge::setTranslationEnabled(bool enabled) {
    app_.setTranslationEnabledForSettings(enabled);
}
void AppSettingsBridge::setTranslationTargetLanguage(const std::string& code) {
    app_.setTranslationTargetLanguageForSettings(code);
}
std::string AppSettingsBridge::currentTranslationTargetLanguageCode() {
    return app_.currentTranslationTargetLanguageCodeForSettings();
}
std::vector<std::string> AppSettingsBridge::availableTranslationTargetLanguageCodes() {
    return app_.availableTranslationTargetLanguageCodesForSettings();
}
std::optional<SnippetShortcut> AppSettingsBridge::loadShortcut(const std::string& defaultsKey) {
    return app_.loadShortcutForSettings(defaultsKey);
}
void AppSettingsBridge::saveShortcut(const SnippetShortcut& shortcut, const std::string& defaultsKey) {
    app_.saveShortcutForSettings(shortcut, defaultsKey);
}
std::optional<std::uint16_t> AppSettingsBridge::keyCodeForCharacter(const std::string& text) {
    return app_.keyCodeForCharacterForSettings(text);
}
bool AppSettingsBridge::isAcceptableGlobalHotKey(std::uint64_t modifierFlags) {
    return app_.isAcceptableGlobalHotKeyForSettings(modifierFlags);
}
void AppSettingsBridge::registerHotKeys() {
    app_.registerHotKeysForSettings();
}
bool AppSettingsBridge::isHotKeyRegistered(std::uint32_t id) {
    return app_.isHotKeyRegisteredForSettings(id);
}

}  // namespace corvane
