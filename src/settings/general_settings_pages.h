// The values of the six general settings pages (General, Clipboard, Translation, Shortcuts, Appearance,
// Privacy) as each page holds them: a copy of every value, seeded from the root content when the page
// is built, and the bindings its rows edit the copies through. Each binding follows the commit rule
// (write the copy, ask the setting's callback, put the old value back on a refusal); nothing here writes
// a setting itself. Plain C++, main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preferences/appearance_options.h"
#include "preferences/setting_binding.h"
#include "settings/settings_root_content.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

// What every page model shares: the notice that a value changed, which the page's view redraws on.
class SettingsPageValues {
  public:
    SettingsPageValues() = default;
    // The bindings point into the object, so it stays where it was made.
    SettingsPageValues(const SettingsPageValues&) = delete;
    SettingsPageValues& operator=(const SettingsPageValues&) = delete;

    std::function<void()> onChange;

  protected:
    void changed() const {
        if (onChange) onChange();
    }
    template <class T, class Callback>
    SettingBinding<T> commitBinding(T& state, Callback callback) {
        return {[&state] { return state; },
                [this, &state, callback](const T& value) {
                    commitSetting(state, value, callback, [this] { changed(); });
                }};
    }
};

class GeneralSettingsPageValues : public SettingsPageValues {
  public:
    explicit GeneralSettingsPageValues(const SettingsRootContent& root);

    bool launchAtLoginEnabled;
    bool customMenuEnabled;
    bool menuSearchEnabled;
    std::int64_t menuSearchResultLimit;
    bool sectionCountersEnabled;
    bool hintsEnabled;

    SettingBinding<bool> launchAtLogin() {
        return commitBinding(launchAtLoginEnabled, onLaunchAtLoginChanged_);
    }
    // "Use standard menu": on exactly while the custom panel is off. Switching it on turns the panel off.
    SettingBinding<bool> standardMenu();
    SettingBinding<bool> menuSearch() { return commitBinding(menuSearchEnabled, onMenuSearchChanged_); }
    // Usable whatever the menu-search switch shows.
    SettingBinding<std::int64_t> resultLimit() {
        return commitBinding(menuSearchResultLimit, onMenuSearchResultLimitChanged_);
    }
    SettingBinding<bool> sectionCounters() {
        return commitBinding(sectionCountersEnabled, onSectionCountersChanged_);
    }
    SettingBinding<bool> hints() { return commitBinding(hintsEnabled, onHintsChanged_); }

    static constexpr std::int64_t resultLimitMinimum = 1;
    static constexpr std::int64_t resultLimitMaximum = 20;

  private:
    std::function<bool(bool)> onLaunchAtLoginChanged_;
    std::function<bool(bool)> onCustomMenuChanged_;
    std::function<bool(bool)> onMenuSearchChanged_;
    std::function<bool(std::int64_t)> onMenuSearchResultLimitChanged_;
    std::function<bool(bool)> onSectionCountersChanged_;
    std::function<bool(bool)> onHintsChanged_;
};

class ClipboardSettingsPageValues : public SettingsPageValues {
  public:
    explicit ClipboardSettingsPageValues(const SettingsRootContent& root);

    bool smartSortingEnabled;
    std::int64_t clipboardHistoryLimit;

    SettingBinding<bool> smartSorting() { return commitBinding(smartSortingEnabled, onSmartSortingChanged_); }
    SettingBinding<std::int64_t> historyLimit() {
        return commitBinding(clipboardHistoryLimit, onClipboardHistoryLimitChanged_);
    }

    static constexpr std::int64_t historyLimitMinimum = 1;
    static constexpr std::int64_t historyLimitMaximum = 50;

  private:
    std::function<bool(bool)> onSmartSortingChanged_;
    std::function<bool(std::int64_t)> onClipboardHistoryLimitChanged_;
};

class TranslationSettingsPageValues : public SettingsPageValues {
  public:
    explicit TranslationSettingsPageValues(const SettingsRootContent& root);

    bool translationEnabled;
    std::string translationTargetLanguageCode;
    const std::vector<std::string> availableTranslationTargetLanguageCodes;

    SettingBinding<bool> enabled() { return commitBinding(translationEnabled, onTranslationEnabledChanged_); }
    SettingBinding<std::string> targetLanguage() {
        return commitBinding(translationTargetLanguageCode, onTranslationTargetLanguageCodeChanged_);
    }
    // The picker follows this page's own switch, not the stored setting.
    bool isPickerEnabled() const { return translationEnabled; }

  private:
    std::function<bool(bool)> onTranslationEnabledChanged_;
    std::function<bool(const std::string&)> onTranslationTargetLanguageCodeChanged_;
};

class ShortcutsSettingsPageValues : public SettingsPageValues {
  public:
    using Callback = std::function<bool(const std::optional<SnippetShortcut>&)>;
    static constexpr std::size_t hotKeyCount = 5;

    // Rows: open menu, open translate, paste plain text, cycle keyboard layout, append selection.
    explicit ShortcutsSettingsPageValues(const SettingsRootContent& root);

    std::array<SnippetShortcut, hotKeyCount> hotKeys;

    // A recorded chord goes through the commit rule, handed to the callback as a present value.
    SettingBinding<SnippetShortcut> shortcut(std::size_t row);
    // Asks the callback to clear the hot key (none). Accepted, the stored value is the hot key's default,
    // which the row shows at once; refused, the row stays as it was.
    void clear(std::size_t row);
    const SnippetShortcut& defaultShortcut(std::size_t row) const { return defaults_[row]; }

  private:
    std::array<Callback, hotKeyCount> callbacks_;
    std::array<SnippetShortcut, hotKeyCount> defaults_;
};

class AppearanceSettingsPageValues : public SettingsPageValues {
  public:
    // Watches the view model: a new appearance choice redraws the page.
    explicit AppearanceSettingsPageValues(const SettingsRootContent& root);
    ~AppearanceSettingsPageValues();
    AppearanceSettingsPageValues(const AppearanceSettingsPageValues&) = delete;
    AppearanceSettingsPageValues& operator=(const AppearanceSettingsPageValues&) = delete;

    const std::shared_ptr<SettingsViewModel> viewModel;
    const MenuBarIconSetOption menuBarIconSet;
    MenuBarIconOption menuBarIcon;

    // Read from the view model each time.
    AppThemePreset theme() const;
    HeroIconSetOption heroIconSet() const;

    // No copy of its own: reads the view model and writes through `setHeroIconSet`.
    SettingBinding<HeroIconSetOption> heroIconSetChoice();
    // Writes the copy, then tells the application; there is no refusal and nothing springs back.
    SettingBinding<MenuBarIconOption> menuBarIconChoice();

  private:
    std::function<void(MenuBarIconOption)> onMenuBarIconChanged_;
    std::optional<Published<SupportState>::ObserverId> observer_;
};

class PrivacySettingsPageValues : public SettingsPageValues {
  public:
    explicit PrivacySettingsPageValues(const SettingsRootContent& root);

    bool sensitiveDataMaskingEnabled;

    SettingBinding<bool> sensitiveDataMasking() {
        return commitBinding(sensitiveDataMaskingEnabled, onSensitiveDataMaskingChanged_);
    }

  private:
    std::function<bool(bool)> onSensitiveDataMaskingChanged_;
};

}  // namespace corvane
