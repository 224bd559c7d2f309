// A settings delegate for tests: keeps its switches in the test's user defaults, records every
// operation by name in order, and lets a test make chords unavailable (taken by another client) or the
// login entry fail.
#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_fields.h"
#include "platform/user_defaults.h"
#include "preferences/preferences.h"
#include "settings/hot_key_settings.h"
#include "settings/settings_window_controller_delegate.h"

namespace corvane::testing {

// Setters only append a text entry to calls, except setLaunchAtLogin and saveShortcut, which also
// change state. The is... getters read the switch preferences straight from the shared
// UserDefaults, so a value a test stores there before building the controller is what the
// controller sees.
class RecordingSettingsDelegate : public SettingsWindowControllerDelegate {
  public:
    explicit RecordingSettingsDelegate(UserDefaults& defaults) : defaults_(defaults) {}

    // Each entry is the method name, then a colon and the arguments as text for methods that take
    // them; for example, emails and false give "setSmartFolderEnabled:emails:false". Tests compare
    // the whole vector, so both the order and the count of entries matter.
    std::vector<std::string> calls;
    // When set, setLaunchAtLogin returns this text as its error and leaves launchAtLoginEnabled
    // unchanged.
    std::optional<std::string> launchAtLoginFailure;
    bool launchAtLoginEnabled = false;
    // Returned as is by availableTranslationTargetLanguageCodes, so a test can replace it to see
    // how the controller orders the list.
    std::vector<std::string> availableCodes{"en", "es", "de", "fr", "ja", "ru"};
    // Chords ("key/modifiers") that the X server refuses to grab.
    std::set<std::string> takenChords;

    void applyStatusItemMode() override { calls.push_back("applyStatusItemMode"); }
    void applyStatusItemModeSwitch() override { calls.push_back("applyStatusItemModeSwitch"); }
    bool isLaunchAtLoginEnabled() override { return launchAtLoginEnabled; }
    // The call is recorded before the failure check, so a failed attempt still appears in calls.
    std::optional<std::string> setLaunchAtLogin(bool enabled) override {
        calls.push_back(std::string("setLaunchAtLogin:") + (enabled ? "true" : "false"));
        if (launchAtLoginFailure) return launchAtLoginFailure;
        launchAtLoginEnabled = enabled;
        return std::nullopt;
    }
    void setSmartFolderMostUsedThreshold(std::int64_t value) override {
        calls.push_back("setSmartFolderMostUsedThreshold:" + std::to_string(value));
    }
    void setSmartFolderEnabled(bool enabled, SmartFolderKind kind) override {
        calls.push_back("setSmartFolderEnabled:" + std::string(rawValue(kind)) +
                        (enabled ? ":true" : ":false"));
    }
    // These go through the prefs accessors, so an unstored key reads as whatever default that
    // preference defines, not a value chosen here.
    bool isCustomMenuEnabled() override { return prefs::customMenuEnabled.read(defaults_); }
    bool isMenuSearchEnabled() override { return prefs::menuSearchEnabled.read(defaults_); }
    bool isSensitiveDataMaskingEnabled() override {
        return prefs::sensitiveDataMaskingEnabled.read(defaults_);
    }
    bool isTranslationEnabled() override { return prefs::translationEnabled.read(defaults_); }
    bool isSmartFolderEnabled(SmartFolderKind kind) override {
        return smartFolderEnabledPreference(kind).read(defaults_);
    }
    bool isHintsEnabled() override { return prefs::hintsEnabled.read(defaults_); }
    bool isSectionCountersEnabled() override { return prefs::sectionCountersEnabled.read(defaults_); }
    bool isSmartFolderMostUsedEnabled() override { return prefs::smartFolderMostUsedEnabled.read(defaults_); }
    void refreshScreenshotMonitoring() override { calls.push_back("refreshScreenshotMonitoring"); }
    void stopScreenshotMonitoring() override { calls.push_back("stopScreenshotMonitoring"); }
    void enforceHistoryLimit() override { calls.push_back("enforceHistoryLimit"); }
    void rebuildSmartFolderClipboard() override { calls.push_back("rebuildSmartFolderClipboard"); }
    void scheduleHistoryPersist() override { calls.push_back("scheduleHistoryPersist"); }
    void updateStatusItemIcon() override { calls.push_back("updateStatusItemIcon"); }
    void rebuildMenu() override { calls.push_back("rebuildMenu"); }
    void setMenuSearchQuery(const std::string& query) override {
        calls.push_back("setMenuSearchQuery:" + query);
    }
    // Fixed answers that do not follow what the save methods receive: one tracker base, no
    // pull-request bases.
    std::vector<std::string> ticketTrackerBaseURLStrings() override { return {"https://tracker.example/"}; }
    std::vector<std::string> pullRequestBaseURLStrings() override { return {}; }
    // Only the number of texts is recorded, so tests can check how many entries arrived but not
    // their content.
    void saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) override {
        calls.push_back("saveTicketTrackerBaseURLs:" + std::to_string(texts.size()));
    }
    void savePullRequestBaseURLs(const std::vector<std::string>& texts) override {
        calls.push_back("savePullRequestBaseURLs:" + std::to_string(texts.size()));
    }
    void setTranslationEnabled(bool enabled) override {
        calls.push_back(std::string("setTranslationEnabled:") + (enabled ? "true" : "false"));
    }
    void setTranslationTargetLanguage(const std::string& code) override {
        calls.push_back("setTranslationTargetLanguage:" + code);
    }
    // Any stored code outside the fixed six answers "en"; for example, "xx" gives "en". kSix does
    // not follow availableCodes.
    std::string currentTranslationTargetLanguageCode() override {
        const auto code = prefs::translationTargetLanguageCode.read(defaults_);
        static const std::set<std::string> kSix{"en", "es", "de", "fr", "ja", "ru"};
        return kSix.contains(code) ? code : "en";
    }
    std::vector<std::string> availableTranslationTargetLanguageCodes() override { return availableCodes; }
    // Gives nullopt when the key holds no data or the bytes do not parse as JSON; otherwise it
    // returns whatever decodeJsonAs makes of the document.
    std::optional<SnippetShortcut> loadShortcut(const std::string& key) override {
        const auto data = defaults_.optionalData(key);
        if (!data) return std::nullopt;
        const auto document =
            decodeJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        if (!document) return std::nullopt;
        return decodeJsonAs<SnippetShortcut>(*document);
    }
    // Always reports success and stores the shortcut as JSON text bytes, the same form
    // loadShortcut reads back.
    bool saveShortcut(const SnippetShortcut& shortcut, const std::string& key) override {
        calls.push_back("saveShortcut:" + key);
        defaults_.set(key, bytesFromString(encodeJson(shortcut.toJson())));
        return true;
    }
    // Only the first byte is examined. A byte of 0x80 or more, such as the lead byte of "é", or
    // any ASCII character that is not a letter or digit, such as ",", has no key code. Every ASCII
    // letter and digit maps to the same code 1, so tests can only tell mappable characters from
    // unmappable ones.
    std::optional<std::uint16_t> keyCodeForCharacter(const std::string& text) override {
        if (text.empty() || static_cast<unsigned char>(text[0]) >= 0x80) return std::nullopt;
        const char c = text[0];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return 1;
        return std::nullopt;
    }
    // Needs at least one of Command, Control or Option; Shift alone, or no modifier at all, is
    // refused.
    bool isAcceptableGlobalHotKey(std::uint64_t flags) override {
        return (flags & (ModifierFlag::Command | ModifierFlag::Control | ModifierFlag::Option)) != 0;
    }
    void registerHotKeys() override { calls.push_back("registerHotKeys"); }
    // Finds the setting with this id, takes its stored chord, or its default when nothing
    // decodable is stored, and reports it unregistered when that chord's name is in takenChords.
    // An id not in kHotKeySettings answers false.
    bool isHotKeyRegistered(std::uint32_t id) override {
        for (const auto& hotKey : kHotKeySettings) {
            if (hotKey.id != id) continue;
            const auto chord = loadShortcut(hotKey.defaultsKey).value_or(hotKey.defaultShortcut());
            return !takenChords.contains(chordName(chord));
        }
        return false;
    }

    // Key, a slash, then the decimal raw modifier value. This is the form takenChords entries must
    // use, and it is case-sensitive in the key.
    static std::string chordName(const SnippetShortcut& shortcut) {
        return shortcut.key + "/" + std::to_string(shortcut.modifiersRawValue);
    }

  private:
    UserDefaults& defaults_;
};

}  // namespace corvane::testing
