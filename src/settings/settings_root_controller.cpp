/*
 * Builds the content the settings pages start from and carries their edits back to the
 * application. makeRootView reads the values that need no delegate, overwrites them from the
 * delegate when it is still alive, and hands back callbacks that hold the controller only weakly,
 * so once it is gone every refusable change answers false. Most on…Changed methods run their work
 * through changeSetting, which refuses without the delegate and, after an accepted step, applies
 * the status item mode. Hot-key changes are checked, saved and registered, and go back to the
 * previous stored value when the grab does not take.
 */
#include "settings/settings_root_controller.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "platform/modifiers.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// The target languages in the order the content and the picker use; when the delegate is
// unreachable the content offers all of them.
constexpr std::array<const char*, 6> kTargetLanguageCodes{"en", "es", "de", "fr", "ja", "ru"};

// Same key ignoring case and same device-independent modifiers, so bits outside
// DeviceIndependentMask never tell two chords apart: "V" and "v" with Command and Shift are one
// chord.
bool sameChord(const SnippetShortcut& a, const SnippetShortcut& b) {
    return lowercased(a.key) == lowercased(b.key) &&
           (a.modifiersRawValue & ModifierFlag::DeviceIndependentMask) ==
               (b.modifiersRawValue & ModifierFlag::DeviceIndependentMask);
}

// True for a single digit from kQuickPasteDigits with exactly Control and Command, or those plus
// Option; any further modifier makes it an ordinary chord. "3" with Control+Command is quick
// paste, "3" with Control+Command+Shift is not, and "12" never is.
bool isQuickPasteChord(const SnippetShortcut& shortcut) {
    if (shortcut.key.size() != 1 || kQuickPasteDigits.find(shortcut.key[0]) == std::string_view::npos)
        return false;
    const auto modifiers = shortcut.modifiersRawValue & ModifierFlag::DeviceIndependentMask;
    return modifiers == kQuickPasteModifiers || modifiers == (kQuickPasteModifiers | ModifierFlag::Option);
}

// The chord stored under the hot key's defaults key, or its default when nothing loads.
SnippetShortcut storedOrDefault(SettingsWindowControllerDelegate& delegate, const HotKeySetting& hotKey) {
    return delegate.loadShortcut(hotKey.defaultsKey).value_or(hotKey.defaultShortcut());
}

}  // namespace

std::shared_ptr<SettingsRootController> SettingsRootController::make(
    std::weak_ptr<SettingsWindowControllerDelegate> delegate, std::shared_ptr<SnippetStore> store,
    std::shared_ptr<UpdateProvider> updateProvider, Ports ports, std::function<void()> recordSnippetCreated) {
    // The view model reaches the delegate without keeping it alive: the delegate owns this controller.
    auto onDataChanged = [delegate] {
        if (auto strong = delegate.lock()) strong->applyStatusItemMode();
    };
    auto viewModel = std::make_shared<SettingsViewModel>(
        std::move(store), SettingsSelection::of(SettingsPageKind::general), updateProvider,
        std::move(onDataChanged),
        SettingsViewModel::Services{.supportPreferences = ports.supportPreferences,
                                    .application = ports.application,
                                    .recordSnippetCreated = std::move(recordSnippetCreated)});
    // Owned by a shared_ptr from the start. makeRootView takes weak_from_this, which would be
    // empty for an object held any other way, and every callback would then answer false.
    return std::shared_ptr<SettingsRootController>(new SettingsRootController(
        std::move(delegate), std::move(viewModel), std::move(updateProvider), ports));
}

SettingsRootController::SettingsRootController(std::weak_ptr<SettingsWindowControllerDelegate> delegate,
                                               std::shared_ptr<SettingsViewModel> model,
                                               std::shared_ptr<UpdateProvider> updateProvider, Ports ports)
    : delegateBridge(std::move(delegate)),
      viewModel(std::move(model)),
      appServices(std::move(updateProvider)),
      ports_(ports) {}

// Keeps only codes from kTargetLanguageCodes, in that list's order and each at most once: {"ru",
// "en", "xx", "en"} becomes {"en", "ru"}.
std::vector<std::string> SettingsRootController::orderedTargetLanguageCodes(
    const std::vector<std::string>& codes) {
    std::vector<std::string> ordered;
    for (const char* code : kTargetLanguageCodes)
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) ordered.emplace_back(code);
    return ordered;
}

SettingsRootContent SettingsRootController::makeRootView() {
    SettingsRootContent content;
    content.viewModel = viewModel;
    const auto& defaults = ports_.defaults;

    // These first values need no delegate, so the pages get them even when it is gone; the
    // delegate block below overwrites the hot keys and the language list.
    content.menuSearchResultLimit = prefs::menuSearchResultLimit.read(defaults);
    // Both stay false without an update provider.
    content.autoUpdateEnabled = appServices && appServices->autoUpdateEnabled();
    content.canConfigureAutoUpdates = appServices && appServices->canConfigureAutoUpdates();
    content.clipboardHistoryLimit = prefs::clipboardHistoryLimit.read(defaults);
    content.smartFolderMostUsedThreshold = prefs::smartFolderMostUsedThreshold.read(defaults);
    content.availableTranslationTargetLanguageCodes.assign(kTargetLanguageCodes.begin(),
                                                           kTargetLanguageCodes.end());
    content.openMenuHotKey = kHotKeySettings[0].defaultShortcut();
    content.openTranslateHotKey = kHotKeySettings[1].defaultShortcut();
    content.pastePlainTextHotKey = kHotKeySettings[2].defaultShortcut();
    content.cycleKeyboardLayoutHotKey = kHotKeySettings[3].defaultShortcut();
    content.appendSelectionHotKey = kHotKeySettings[4].defaultShortcut();
    for (auto kind : kAllSmartFolderKinds) content.smartFolderEnabled[kind] = false;

    // Fields not set in this block keep the SettingsRootContent defaults when the delegate is
    // gone, such as translation on with "en".
    if (auto delegate = delegateBridge.lock()) {
        content.launchAtLoginEnabled = delegate->isLaunchAtLoginEnabled();
        content.customMenuEnabled = delegate->isCustomMenuEnabled();
        content.menuSearchEnabled = delegate->isMenuSearchEnabled();
        content.sectionCountersEnabled = delegate->isSectionCountersEnabled();
        content.hintsEnabled = delegate->isHintsEnabled();
        // Read from defaults rather than asked of the delegate, yet only while the delegate is
        // alive.
        content.smartSortingEnabled = prefs::smartSortingEnabled.read(defaults);
        content.sensitiveDataMaskingEnabled = delegate->isSensitiveDataMaskingEnabled();
        content.smartFolderMostUsedEnabled = delegate->isSmartFolderMostUsedEnabled();
        content.ticketTrackerBaseURLs = delegate->ticketTrackerBaseURLStrings();
        content.pullRequestBaseURLs = delegate->pullRequestBaseURLStrings();
        for (auto kind : kAllSmartFolderKinds)
            content.smartFolderEnabled[kind] = smartFolderEnabledPreference(kind).read(defaults);
        content.translationEnabled = delegate->isTranslationEnabled();
        content.translationTargetLanguageCode = delegate->currentTranslationTargetLanguageCode();
        // Replaces the full list set above with only the codes the delegate reports, reordered.
        content.availableTranslationTargetLanguageCodes =
            orderedTargetLanguageCodes(delegate->availableTranslationTargetLanguageCodes());
        content.openMenuHotKey = storedOrDefault(*delegate, kHotKeySettings[0]);
        content.openTranslateHotKey = storedOrDefault(*delegate, kHotKeySettings[1]);
        content.pastePlainTextHotKey = storedOrDefault(*delegate, kHotKeySettings[2]);
        content.cycleKeyboardLayoutHotKey = storedOrDefault(*delegate, kHotKeySettings[3]);
        content.appendSelectionHotKey = storedOrDefault(*delegate, kHotKeySettings[4]);
        // Both icon choices come from the support preferences, where onMenuBarIconChanged writes
        // them.
        const auto appearance = ports_.supportPreferences.load();
        content.menuBarIconSet = appearance.selectedIconSet;
        content.menuBarIcon = appearance.selectedIcon;
    }

    std::weak_ptr<SettingsRootController> weak = weak_from_this();
    // Binds a member callback to this controller without keeping it alive; gone, it answers false.
    auto bind = [weak](auto member) {
        return [weak, member](auto&&... args) -> bool {
            auto self = weak.lock();
            // The member is called through the pointer with the page's arguments. Once the
            // controller is gone, self is empty and the && answers false without calling anything.
            return self && ((*self).*member)(std::forward<decltype(args)>(args)...);
        };
    };
    content.onLaunchAtLoginChanged = bind(&SettingsRootController::onLaunchAtLoginChanged);
    content.onCustomMenuChanged = bind(&SettingsRootController::onCustomMenuChanged);
    content.onMenuSearchChanged = bind(&SettingsRootController::onMenuSearchChanged);
    content.onMenuSearchResultLimitChanged = bind(&SettingsRootController::onMenuSearchResultLimitChanged);
    content.onSectionCountersChanged = bind(&SettingsRootController::onSectionCountersChanged);
    content.onHintsChanged = bind(&SettingsRootController::onHintsChanged);
    content.onAutoUpdateEnabledChanged = bind(&SettingsRootController::onAutoUpdateEnabledChanged);
    // Written by hand because the member returns void and bind's wrapper must produce a bool; the
    // menu bar icon callback below is the same.
    content.onCheckForUpdatesNow = [weak] {
        if (auto self = weak.lock()) self->onCheckForUpdatesNow();
    };
    content.onSmartSortingChanged = bind(&SettingsRootController::onSmartSortingChanged);
    content.onSensitiveDataMaskingChanged = bind(&SettingsRootController::onSensitiveDataMaskingChanged);
    content.onClipboardHistoryLimitChanged = bind(&SettingsRootController::onClipboardHistoryLimitChanged);
    content.onSmartFolderMostUsedEnabledChanged =
        bind(&SettingsRootController::onSmartFolderMostUsedEnabledChanged);
    content.onSmartFolderMostUsedThresholdChanged =
        bind(&SettingsRootController::onSmartFolderMostUsedThresholdChanged);
    content.onTicketTrackerBaseURLsChanged = bind(&SettingsRootController::onTicketTrackerBaseURLsChanged);
    content.onPullRequestBaseURLsChanged = bind(&SettingsRootController::onPullRequestBaseURLsChanged);
    content.onSmartFolderEnabledChanged = bind(&SettingsRootController::onSmartFolderEnabledChanged);
    content.onTranslationEnabledChanged = bind(&SettingsRootController::onTranslationEnabledChanged);
    content.onTranslationTargetLanguageCodeChanged =
        bind(&SettingsRootController::onTranslationTargetLanguageCodeChanged);
    // The reference points into kHotKeySettings, which has static storage duration, so it outlives
    // the content.
    auto bindHotKey = [weak](const HotKeySetting& hotKey) {
        return [weak, &hotKey](const std::optional<SnippetShortcut>& shortcut) {
            auto self = weak.lock();
            return self && self->onHotKeyChanged(hotKey, shortcut);
        };
    };
    // The indexes match the row order of the Shortcuts page and of the content's hot key fields.
    content.onOpenMenuHotKeyChanged = bindHotKey(kHotKeySettings[0]);
    content.onOpenTranslateHotKeyChanged = bindHotKey(kHotKeySettings[1]);
    content.onPastePlainTextHotKeyChanged = bindHotKey(kHotKeySettings[2]);
    content.onCycleKeyboardLayoutHotKeyChanged = bindHotKey(kHotKeySettings[3]);
    content.onAppendSelectionHotKeyChanged = bindHotKey(kHotKeySettings[4]);
    content.onMenuBarIconChanged = [weak](MenuBarIconOption icon) {
        if (auto self = weak.lock()) self->onMenuBarIconChanged(icon);
    };
    return content;
}

// A step answering false ends here without applyStatusItemMode, and the page restores its value.
// An accepted step is always followed by applyStatusItemMode, since the delegate is still held.
bool SettingsRootController::changeSetting(
    const std::function<bool(SettingsWindowControllerDelegate&)>& ownStep) {
    // Without the delegate nothing can be stored or applied, so the page keeps its previous value.
    auto delegate = delegateBridge.lock();
    if (!delegate) return false;
    if (!ownStep(*delegate)) return false;
    if (auto again = delegateBridge.lock()) again->applyStatusItemMode();
    return true;
}

bool SettingsRootController::onLaunchAtLoginChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        // An empty result means success. Otherwise the failure text is appended to the alert
        // message, the modal alert runs, and the refusal makes the switch spring back.
        const auto failure = delegate.setLaunchAtLogin(enabled);
        if (!failure) return true;
        ports_.alerts.runModal(AlertRequest{AlertStyle::warning,
                                            texts::errorLaunchAtLoginTitle(),
                                            texts::errorLaunchAtLoginMessage() + "\n\n" + *failure,
                                            {texts::actionOk()}});
        return false;
    });
}

bool SettingsRootController::onCustomMenuChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::customMenuEnabled.write(ports_.defaults, enabled);
        // Switches the status item mode at once; changeSetting then applies the mode again.
        delegate.applyStatusItemModeSwitch();
        return true;
    });
}

bool SettingsRootController::onMenuSearchChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::menuSearchEnabled.write(ports_.defaults, enabled);
        // Switched back on later, the search starts empty.
        if (!enabled) delegate.setMenuSearchQuery("");
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onMenuSearchResultLimitChanged(std::int64_t limit) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        const auto& rule = prefs::menuSearchResultLimit.rule();
        // Clamped to the preference's rule before writing: with a rule of 1 to 20, 25 is stored as
        // 20.
        prefs::menuSearchResultLimit.write(ports_.defaults, std::clamp(limit, rule.minimum, rule.maximum));
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onSectionCountersChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::sectionCountersEnabled.write(ports_.defaults, enabled);
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onHintsChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::hintsEnabled.write(ports_.defaults, enabled);
        delegate.rebuildMenu();
        return true;
    });
}

// Bypasses changeSetting. It needs no delegate and always accepts, even without an update
// provider, and it fires the view model's onDataChanged instead.
bool SettingsRootController::onAutoUpdateEnabledChanged(bool enabled) {
    if (appServices) appServices->setAutoUpdateEnabled(enabled);
    if (viewModel->onDataChanged) viewModel->onDataChanged();
    return true;
}

void SettingsRootController::onCheckForUpdatesNow() {
    if (appServices) appServices->checkForUpdatesNow();
}

bool SettingsRootController::onSmartSortingChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::smartSortingEnabled.write(ports_.defaults, enabled);
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onSensitiveDataMaskingChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::sensitiveDataMaskingEnabled.write(ports_.defaults, enabled);
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onClipboardHistoryLimitChanged(std::int64_t limit) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        const auto& rule = prefs::clipboardHistoryLimit.rule();
        // Clamped to the preference's rule like the menu search limit.
        prefs::clipboardHistoryLimit.write(ports_.defaults, std::clamp(limit, rule.minimum, rule.maximum));
        // enforceHistoryLimit runs first, before the clipboard smart folder is rebuilt, the
        // history save is scheduled and the menu is rebuilt.
        delegate.enforceHistoryLimit();
        delegate.rebuildSmartFolderClipboard();
        delegate.scheduleHistoryPersist();
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onSmartFolderMostUsedEnabledChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        prefs::smartFolderMostUsedEnabled.write(ports_.defaults, enabled);
        delegate.rebuildMenu();
        return true;
    });
}

bool SettingsRootController::onSmartFolderMostUsedThresholdChanged(std::int64_t threshold) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        // The value goes to the delegate unclamped and, unlike the enabled switch, without a menu
        // rebuild from here.
        delegate.setSmartFolderMostUsedThreshold(threshold);
        return true;
    });
}

bool SettingsRootController::onTicketTrackerBaseURLsChanged(const std::vector<std::string>& texts) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        delegate.saveTicketTrackerBaseURLs(texts);
        return true;
    });
}

bool SettingsRootController::onPullRequestBaseURLsChanged(const std::vector<std::string>& texts) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        delegate.savePullRequestBaseURLs(texts);
        return true;
    });
}

bool SettingsRootController::onSmartFolderEnabledChanged(SmartFolderKind kind, bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        delegate.setSmartFolderEnabled(enabled, kind);
        return true;
    });
}

bool SettingsRootController::onTranslationEnabledChanged(bool enabled) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        delegate.setTranslationEnabled(enabled);
        return true;
    });
}

bool SettingsRootController::onTranslationTargetLanguageCodeChanged(const std::string& code) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        delegate.setTranslationTargetLanguage(code);
        return true;
    });
}

bool SettingsRootController::onHotKeyChanged(const HotKeySetting& hotKey,
                                             const std::optional<SnippetShortcut>& shortcut) {
    return changeSetting([&](SettingsWindowControllerDelegate& delegate) {
        // Clearing becomes the default chord, which then faces the same checks: clearing the
        // translate hot key fails while another hot key holds Super+Shift+T.
        return applyHotKey(delegate, hotKey, shortcut.value_or(hotKey.defaultShortcut()));
    });
}

bool SettingsRootController::isTakenByAnotherHotKey(SettingsWindowControllerDelegate& delegate,
                                                    const HotKeySetting& hotKey,
                                                    const SnippetShortcut& shortcut) {
    // Quick-paste chords are always taken. The other hot keys are compared by their stored chord
    // or default, and this one is skipped by id, so saving its current chord again is no conflict.
    // Setting translate to Super+Shift+V while open menu keeps its default is refused.
    if (isQuickPasteChord(shortcut)) return true;
    return std::any_of(kHotKeySettings.begin(), kHotKeySettings.end(), [&](const HotKeySetting& other) {
        return other.id != hotKey.id && sameChord(storedOrDefault(delegate, other), shortcut);
    });
}

bool SettingsRootController::applyHotKey(SettingsWindowControllerDelegate& delegate,
                                         const HotKeySetting& hotKey, const SnippetShortcut& shortcut) {
    // All three checks run before anything is written: the key must map to a key code, and the
    // modifiers must be acceptable for a global hot key.
    if (!delegate.keyCodeForCharacter(shortcut.key)) return false;
    // The recorder refuses such chords too; this guards every other way in.
    if (!delegate.isAcceptableGlobalHotKey(shortcut.modifiersRawValue)) return false;
    // Two hot keys on one chord: only one of them could ever fire.
    if (isTakenByAnotherHotKey(delegate, hotKey, shortcut)) return false;

    // The raw stored object is kept before saving. A failed grab then restores exactly what was
    // stored, or removes the key when nothing was, which brings back the default through
    // storedOrDefault.
    const auto previous = ports_.defaults.object(hotKey.defaultsKey);
    // A shortcut that could not be stored is refused like a chord the desktop refused: the hot key keeps
    // the one it has.
    if (!delegate.saveShortcut(shortcut, hotKey.defaultsKey)) return false;
    // All hot keys are registered again, then only this one's grab is checked.
    delegate.registerHotKeys();
    if (delegate.isHotKeyRegistered(hotKey.id)) return true;

    // The X server refused the grab (another client holds the chord): a dead hot key must not be shown
    // as set, so the previous one comes back.
    if (previous) {
        ports_.defaults.set(hotKey.defaultsKey, *previous);
    } else {
        ports_.defaults.remove(hotKey.defaultsKey);
    }
    // Registers again so the grabs match the restored values.
    delegate.registerHotKeys();
    return false;
}

// Returns nothing and skips changeSetting; without the delegate nothing is saved. The whole
// support state is loaded and saved back with only selectedIcon changed, so its other fields stay
// as stored.
void SettingsRootController::onMenuBarIconChanged(MenuBarIconOption icon) {
    auto delegate = delegateBridge.lock();
    if (!delegate) return;
    auto state = ports_.supportPreferences.load();
    state.selectedIcon = icon;
    ports_.supportPreferences.save(state);
    delegate->updateStatusItemIcon();
    delegate->rebuildMenu();
    if (auto again = delegateBridge.lock()) again->applyStatusItemMode();
}

}  // namespace corvane
