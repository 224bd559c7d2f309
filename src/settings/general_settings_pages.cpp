/*
 * Builds the settings pages' value objects from the settings root content: each copies the root's
 * current values and callbacks. Some hand out SettingBinding get/set pairs that write the local
 * copy and report to the root. The shortcuts page also keeps each hot key's default, found in
 * kHotKeySettings, to restore on clear. The appearance page follows the view model's support state
 * for as long as it lives.
 */
#include "settings/general_settings_pages.h"

#include <cstring>

#include "settings/hot_key_settings.h"

namespace corvane {
namespace {

// The default of the hot key stored under `defaultsKey`, from the one declaration of the hot keys.
SnippetShortcut hotKeyDefault(const char* defaultsKey) {
    // Compares key contents, not pointers, so keys from prefs match the table; an unknown key
    // yields an empty shortcut.
    for (const HotKeySetting& setting : kHotKeySettings)
        if (std::strcmp(setting.defaultsKey, defaultsKey) == 0) return setting.defaultShortcut();
    return {};
}

}  // namespace

GeneralSettingsPageValues::GeneralSettingsPageValues(const SettingsRootContent& root)
    : launchAtLoginEnabled(root.launchAtLoginEnabled),
      customMenuEnabled(root.customMenuEnabled),
      menuSearchEnabled(root.menuSearchEnabled),
      menuSearchResultLimit(root.menuSearchResultLimit),
      sectionCountersEnabled(root.sectionCountersEnabled),
      hintsEnabled(root.hintsEnabled),
      onLaunchAtLoginChanged_(root.onLaunchAtLoginChanged),
      onCustomMenuChanged_(root.onCustomMenuChanged),
      onMenuSearchChanged_(root.onMenuSearchChanged),
      onMenuSearchResultLimitChanged_(root.onMenuSearchResultLimitChanged),
      onSectionCountersChanged_(root.onSectionCountersChanged),
      onHintsChanged_(root.onHintsChanged) {}

SettingBinding<bool> GeneralSettingsPageValues::standardMenu() {
    // The binding inverts the stored flag: the standard menu is on exactly when the custom menu is
    // off, so setting on to true commits customMenuEnabled as false.
    return {[this] { return !customMenuEnabled; },
            [this](const bool& on) {
                commitSetting(customMenuEnabled, !on, onCustomMenuChanged_, [this] { changed(); });
            }};
}

ClipboardSettingsPageValues::ClipboardSettingsPageValues(const SettingsRootContent& root)
    : smartSortingEnabled(root.smartSortingEnabled),
      clipboardHistoryLimit(root.clipboardHistoryLimit),
      onSmartSortingChanged_(root.onSmartSortingChanged),
      onClipboardHistoryLimitChanged_(root.onClipboardHistoryLimitChanged) {}

TranslationSettingsPageValues::TranslationSettingsPageValues(const SettingsRootContent& root)
    : translationEnabled(root.translationEnabled),
      translationTargetLanguageCode(root.translationTargetLanguageCode),
      availableTranslationTargetLanguageCodes(root.availableTranslationTargetLanguageCodes),
      onTranslationEnabledChanged_(root.onTranslationEnabledChanged),
      onTranslationTargetLanguageCodeChanged_(root.onTranslationTargetLanguageCodeChanged) {}

ShortcutsSettingsPageValues::ShortcutsSettingsPageValues(const SettingsRootContent& root)
    : hotKeys{root.openMenuHotKey, root.openTranslateHotKey, root.pastePlainTextHotKey,
              root.cycleKeyboardLayoutHotKey, root.appendSelectionHotKey},
      callbacks_{root.onOpenMenuHotKeyChanged, root.onOpenTranslateHotKeyChanged,
                 root.onPastePlainTextHotKeyChanged, root.onCycleKeyboardLayoutHotKeyChanged,
                 root.onAppendSelectionHotKeyChanged},
      defaults_{hotKeyDefault(prefs::openMenuHotKey.key()), hotKeyDefault(prefs::openTranslateHotKey.key()),
                hotKeyDefault(prefs::pastePlainTextHotKey.key()),
                hotKeyDefault(prefs::cycleKeyboardLayoutHotKey.key()),
                hotKeyDefault(prefs::appendSelectionHotKey.key())} {}

SettingBinding<SnippetShortcut> ShortcutsSettingsPageValues::shortcut(std::size_t row) {
    // at throws std::out_of_range for a row past the five hot keys.
    return commitBinding(hotKeys.at(row), callbacks_.at(row));
}

void ShortcutsSettingsPageValues::clear(std::size_t row) {
    const Callback& callback = callbacks_.at(row);
    // The root is asked with nullopt; with no callback, or on a refusal, the stored chord stays as
    // it is.
    if (!callback || !callback(std::nullopt)) return;
    // Only after acceptance does the local copy become the default; the row is known to be in
    // range because at passed above.
    hotKeys[row] = defaults_[row];
    changed();
}

AppearanceSettingsPageValues::AppearanceSettingsPageValues(const SettingsRootContent& root)
    : viewModel(root.viewModel),
      menuBarIconSet(root.menuBarIconSet),
      menuBarIcon(root.menuBarIcon),
      onMenuBarIconChanged_(root.onMenuBarIconChanged) {
    // Observing lets a theme or icon set changed elsewhere reach the page; the observer id is kept
    // so the destructor can remove it.
    if (viewModel) observer_ = viewModel->supportState.observe([this](const SupportState&) { changed(); });
}

AppearanceSettingsPageValues::~AppearanceSettingsPageValues() {
    // Removing the observer keeps the captured `this` from being called after the page is gone.
    if (viewModel && observer_) viewModel->supportState.removeObserver(*observer_);
}

AppThemePreset AppearanceSettingsPageValues::theme() const {
    // Without a view model the page falls back to the system theme, and to the classic icon set
    // below.
    return viewModel ? viewModel->supportState.get().selectedTheme : AppThemePreset::system;
}

HeroIconSetOption AppearanceSettingsPageValues::heroIconSet() const {
    return viewModel ? viewModel->supportState.get().selectedHeroIconSet : HeroIconSetOption::classic;
}

SettingBinding<HeroIconSetOption> AppearanceSettingsPageValues::heroIconSetChoice() {
    return {[this] { return heroIconSet(); },
            [this](const HeroIconSetOption& set) {
                // The setter only forwards to the view model; the page sees the new set through
                // the supportState observer, not here.
                if (viewModel) viewModel->setHeroIconSet(set);
            }};
}

SettingBinding<MenuBarIconOption> AppearanceSettingsPageValues::menuBarIconChoice() {
    return {[this] { return menuBarIcon; },
            [this](const MenuBarIconOption& icon) {
                // The new icon is stored and shown before the root is told, and nothing here puts
                // the old one back.
                menuBarIcon = icon;
                changed();
                if (onMenuBarIconChanged_) onMenuBarIconChanged_(icon);
            }};
}

PrivacySettingsPageValues::PrivacySettingsPageValues(const SettingsRootContent& root)
    : sensitiveDataMaskingEnabled(root.sensitiveDataMaskingEnabled),
      onSensitiveDataMaskingChanged_(root.onSensitiveDataMaskingChanged) {}

}  // namespace corvane
