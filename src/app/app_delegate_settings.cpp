// The application delegate's side of the settings window.
#include <algorithm>
#include <array>
#include <cctype>

#include "app/app_delegate.h"
#include "base/json.h"
#include "base/json_fields.h"
#include "platform/modifiers.h"
#include "settings/preferences.h"

namespace corvane {
namespace {

constexpr std::array<const char*, 6> kTargetLanguageCodes{"en", "es", "de", "fr", "ja", "ru"};

std::string normalisedTargetLanguageCode(const std::string& code) {
    const bool known = std::find(kTargetLanguageCodes.begin(), kTargetLanguageCodes.end(), code) !=
                       kTargetLanguageCodes.end();
    return known ? code : "en";
}

}  // namespace

void AppDelegate::applyStatusItemMode() {
    if (flags_.isSmartFolderEnabled(SmartFolderKind::screenshots)) {
        refreshScreenshotMonitoring();
    } else {
        stopScreenshotMonitoring();
    }
    rebuildMenu();
    applyStatusItemModeSwitch();
}

std::optional<std::string> AppDelegate::setLaunchAtLogin(bool enabled) {
    const auto result = enabled ? ports_.loginItem.registerItem() : ports_.loginItem.unregisterItem();
    if (!result.ok) return result.errorDescription;
    rebuildMenu();
    return std::nullopt;
}

void AppDelegate::setSmartFolderMostUsedThreshold(std::int64_t value) {
    const auto& rule = prefs::smartFolderMostUsedThreshold.rule();
    prefs::smartFolderMostUsedThreshold.write(ports_.defaults, std::clamp(value, rule.minimum, rule.maximum));
    rebuildMenu();
}

void AppDelegate::setSmartFolderEnabled(bool enabled, SmartFolderKind kind) {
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

// ---- Stand-ins ------------------------------------------------------------------------------------------

void AppDelegate::setMenuSearchQueryForSettings(const std::string&) {
    // The status menu has no search field yet, so there is no query to empty.
}

void AppDelegate::setTranslationEnabledForSettings(bool enabled) {
    prefs::translationEnabled.write(ports_.defaults, enabled);
    if (enabled) {
        refreshTranslationAvailability();
    } else {
        translation_.cancelTasks();
    }
    rebuildMenu();
}

void AppDelegate::setTranslationTargetLanguageForSettings(const std::string& code) {
    prefs::translationTargetLanguageCode.write(ports_.defaults, normalisedTargetLanguageCode(code));
    if (flags_.isTranslationEnabled()) refreshTranslationAvailability();
    rebuildMenu();
}

std::string AppDelegate::currentTranslationTargetLanguageCodeForSettings() const {
    return normalisedTargetLanguageCode(prefs::translationTargetLanguageCode.read(ports_.defaults));
}

std::vector<std::string> AppDelegate::availableTranslationTargetLanguageCodesForSettings() const {
    const auto& codes = translation_.availableTranslationTargetLanguageCodes();
    return {codes.begin(), codes.end()};
}

std::optional<SnippetShortcut> AppDelegate::loadShortcutForSettings(const std::string& key) const {
    const auto data = ports_.defaults.optionalData(key);
    if (!data) return std::nullopt;
    const auto document =
        decodeJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!document) return std::nullopt;
    return decodeJsonAs<SnippetShortcut>(*document);
}

void AppDelegate::saveShortcutForSettings(const SnippetShortcut& shortcut, const std::string& key) {
    std::string text;
    try {
        text = encodeJson(shortcut.toJson());
    } catch (const JsonEncodeError&) {
        return;
    }
    ports_.defaults.set(key, bytesFromString(text));
}

std::optional<std::uint16_t> AppDelegate::keyCodeForCharacterForSettings(const std::string& text) const {
    // The US layout's key codes of the letters and digits.
    static constexpr std::array<std::uint16_t, 26> kLetters{0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                                            45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
    static constexpr std::array<std::uint16_t, 10> kDigits{29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    // Only an ASCII first character can be a letter a-z or a digit.
    if (text.empty() || static_cast<unsigned char>(text[0]) >= 0x80) return std::nullopt;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    return std::nullopt;
}

bool AppDelegate::isAcceptableGlobalHotKeyForSettings(std::uint64_t modifierFlags) const {
    return (modifierFlags & (ModifierFlag::Command | ModifierFlag::Control | ModifierFlag::Option)) != 0;
}

void AppDelegate::registerHotKeysForSettings() {
    hotKeys_.registerHotKeys();
}

bool AppDelegate::isHotKeyRegisteredForSettings(std::uint32_t) const {
    // No hot key is grabbed yet, so none can be refused.
    return true;
}

}  // namespace corvane
