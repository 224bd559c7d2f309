// The hub of the application: owns every component for the life of the process, runs the launch and
// shutdown sequences in their fixed order, and receives the menu actions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_celebration_presenter.h"
#include "achievements/achievement_store.h"
#include "achievements/review_prompt.h"
#include "actions/clip_actions.h"
#include "actions/context_action_rows.h"
#include "actions/text_analysis_cache.h"
#include "app/achievement_unlocks.h"
#include "app/app_ports.h"
#include "app/app_services.h"
#include "app/feature_flags.h"
#include "app/focus_tracker.h"
#include "app/settings_bridge.h"
#include "app/settings_opener.h"
#include "app/status_item_icon.h"
#include "app/system_integration.h"
#include "base/liveness.h"
#include "capture/image_ocr.h"
#include "capture/pasteboard_monitor.h"
#include "capture/screenshot_monitor.h"
#include "custommenu/custom_menu_controller.h"
#include "history/clip_history.h"
#include "menu/clip_images.h"
#include "menu/open_status_menu.h"
#include "menu/status_menu_builder.h"
#include "paste/append_copy_confirmation.h"
#include "paste/append_selection.h"
#include "paste/copy_bridge.h"
#include "paste/hot_key_controller.h"
#include "paste/keyboard_layouts.h"
#include "paste/menu_paste_actions.h"
#include "paste/paste_engine.h"
#include "paste/translate_hot_key.h"
#include "paste/translation_controller.h"
#include "richtext/rich_text_reader.h"
#include "settings/settings_root_controller.h"
#include "settings/support_preferences.h"
#include "smartfolders/smart_plugin_registry.h"
#include "smartfolders/tracker_base_urls.h"
#include "snippets/snippet_store.h"

namespace corvane {

class AppDelegate : public MenuActionTarget,
                    public MenuDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr const char* kScreenshotQueueLabel = "com.hollowmintstudio.Corvane.screenshot-monitor";
    static constexpr const char* kImageOCRQueueLabel = "com.hollowmintstudio.Corvane.image-ocr";
    static constexpr const char* kHistoryWriteQueueLabel = "com.hollowmintstudio.Corvane.history-write";
    static constexpr const char* kPasteboardCaptureQueueLabel =
        "com.hollowmintstudio.Corvane.pasteboard-capture";
    static constexpr const char* kTranslationQueueLabel = "com.hollowmintstudio.Corvane.translation";

    explicit AppDelegate(AppPorts ports);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    // MenuActionTarget
    void performMenuAction(MenuAction action, const MenuItem& sender) override;
    // MenuDelegate
    // Forwarded to the open status menu: opening rebuilds it and watches the modifier keys, closing
    // undoes that, a highlighted row in option mode gets its action submenu.
    void menuWillOpen(Menu& menu) override { openMenu_.menuWillOpen(menu); }
    void menuDidClose(Menu& menu) override { openMenu_.menuDidClose(menu); }
    void menuWillHighlight(Menu& menu, MenuItem* item) override { openMenu_.menuWillHighlight(menu, item); }

    // Puts the status item in the mode the settings choose: the custom panel on a left click, or the
    // native menu attached.
    void applyStatusItemModeSwitch();
    void refreshTranslationAvailability();
    void stopScreenshotMonitoring();
    void refreshScreenshotMonitoring();
    void rebuildMenu() { statusMenu_.rebuildMenu(); }
    void updateStatusItemIcon() { statusItemIcon_.updateStatusItemIcon(); }
    void scheduleReviewPromptIfNeeded(double delay) { reviewPrompt_.scheduleReviewPromptIfNeeded(delay); }
    void showReviewPromptIfStillDue() { reviewPrompt_.showReviewPromptIfStillDue(); }
    void showReviewPrompt() { reviewPrompt_.showReviewPrompt(); }
    bool isReviewPromptVisible() const { return reviewPrompt_.isReviewPromptVisible(); }
    void openSettings(SettingsSelection selection) { settings_.openSettings(std::move(selection)); }
    void presentSettingsWindow(const SettingsSelection& selection) {
        settings_.presentSettingsWindow(selection);
    }

    // What the settings change: the common tail of every setting (the screenshot watcher as its
    // folder's switch says, the menu rebuilt, the status item in its mode), the login entry (the error's
    // description on failure, nothing changed) and the most-used and smart-folder settings.
    void applyStatusItemMode();
    bool isLaunchAtLoginEnabled() { return ports_.loginItem.status() == LoginItemStatus::enabled; }
    std::optional<std::string> setLaunchAtLogin(bool enabled);
    void setSmartFolderMostUsedThreshold(std::int64_t value);
    void setSmartFolderEnabled(bool enabled, SmartFolderKind kind);
    // The one appearance store of the process.
    SupportPreferences& supportPreferences() { return supportPreferences_; }
    // The settings window's logic, made on first use and kept for the life of the process.
    const std::shared_ptr<SettingsRootController>& settingsRootController();

    // Records every launch and shutdown step by name, in order (diagnostics and tests).
    void setStepTrace(std::function<void(std::string_view)> trace) { trace_ = std::move(trace); }

    // Pastes a clip through the paste engine; `done` learns whether it was written and pasted.
    void pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard, bool plainText,
                    PasteEngine::OutcomeHandler done = {});
    void pasteText(const std::string& text, bool withEdit, bool keepClipboard,
                   PasteEngine::OutcomeHandler done = {}) {
        pasteEngine_.pasteText(text, withEdit, keepClipboard, std::move(done));
    }
    // The image editor's Copy: the edited image goes onto the clipboard (PNG with its TIFF form) and
    // is captured at once as a new clip, not as our own write.
    void copyEditedImage(const Bytes& pngData);
    PasteEngine& pasteEngine() { return pasteEngine_; }
    // Copies made by our own windows (an achievement's shared text or badge): written to the clipboard
    // and marked as our own write, so they are not recorded as new clips.
    void copyOwnItems(const std::vector<PasteboardItem>& items);
    // A key typed while the status menu or the custom panel is open; true when it pasted something.
    bool performMenuShortcut(const std::string& key, std::uint64_t modifierFlags) {
        return menuActions_.performMenuShortcut(key, modifierFlags);
    }
    void pasteSnippetText(const std::string& text, PasteMode mode) {
        menuActions_.pasteSnippetText(text, mode);
    }
    HotKeyController& hotKeys() { return hotKeys_; }
    void registerHotKeys() { hotKeys_.registerHotKeys(); }
    void unregisterHotKeys() { hotKeys_.unregisterHotKeys(); }
    void handleHotKey(std::uint32_t id, std::uint32_t modifiers = 0) { hotKeys_.handleHotKey(id, modifiers); }
    CopyBridge& copyBridge() { return copyBridge_; }
    TranslationController& translation() { return translation_; }
    // The translate hot key (id 3) and its panel.
    void handleTranslateHotKey() { translateHotKey_.handleTranslateHotKey(); }
    TranslateHotKey& translateHotKey() { return translateHotKey_; }
    // The append hot key (id 7) and its confirmation.
    AppendSelection& appendSelection() { return appendSelection_; }
    AppendCopyConfirmation& appendCopyConfirmation() { return appendCopyConfirmation_; }

    ClipHistory& history() { return history_; }
    CorvaneAchievementStore& achievementStore() { return achievementStore_; }
    AchievementCelebrationPresenter& achievementCelebrationPresenter() {
        return achievementCelebrationPresenter_;
    }
    ReviewPrompt& reviewPrompt() { return reviewPrompt_; }
    ClipPins& clipPins() { return clipPins_; }
    PasteboardMonitor& pasteboardMonitor() { return pasteboardMonitor_; }
    // The issue-tracker and pull-request base addresses (the settings window's getters and setters).
    TrackerBaseURLs& trackerBaseURLs() { return trackerBaseURLs_; }
    ImageOCR& imageOCR() { return imageOCR_; }
    FocusTracker& focusTracker() { return focusTracker_; }
    // The clip actions: the analysis of a text (cached), the context rows of an action submenu (the
    // clip rows' `appendContextActions` hook), the recognised text of an image clip (their
    // `analysisText` hook) and the actions those rows send.
    const TextAnalysisSnapshot& textAnalysisSnapshot(const std::string& text) {
        return textAnalysisCache_.textAnalysisSnapshot(text);
    }
    TextAnalysisCache& textAnalysisCache() { return textAnalysisCache_; }
    bool appendContextActions(Menu& submenu, const std::string& text, const std::string& representedObject,
                              const ContextActionSelectors& selectors) {
        return contextActionRows_.appendContextActions(text, representedObject, submenu, selectors);
    }
    AnalysisText analysisText(const RecentClipboardEntry& entry);
    ClipActions& clipActions() { return clipActions_; }
    // The rows of a clip's submenu that paste its text converted into the other keyboard layouts (the
    // clip rows' `keyboardVariantMenuItems` hook); true when there was one.
    bool keyboardVariantMenuItems(Menu& submenu, const std::string& text);
    KeyboardLayouts& keyboardLayouts() { return keyboardLayouts_; }
    // The layout-cycle hot key keeps the poll from recording its copied selection this long.
    static constexpr double kCycleCaptureSuppression = 1.2;
    // The native menu the status item shows when the custom panel is off.
    const MenuPtr& menu() const { return menu_; }
    StatusMenuBuilder& statusMenu() { return statusMenu_; }
    CustomMenuController& customMenu() { return customMenu_; }
    OpenStatusMenu& openMenu() { return openMenu_; }
    bool didStopAtInstanceCheck() const { return stoppedAtInstanceCheck_; }

  private:
    ClipMenuRows::Hooks menuRowHooks();
    friend class AppSettingsBridge;

    // What the settings reach in components still on their way (hot keys, translation, menu search):
    // plain stand-ins until those components take these over.
    void setMenuSearchQueryForSettings(const std::string& query);
    void setTranslationEnabledForSettings(bool enabled);
    void setTranslationTargetLanguageForSettings(const std::string& code);
    std::string currentTranslationTargetLanguageCodeForSettings() const;
    std::vector<std::string> availableTranslationTargetLanguageCodesForSettings() const;
    std::optional<SnippetShortcut> loadShortcutForSettings(const std::string& key) const;
    void saveShortcutForSettings(const SnippetShortcut& shortcut, const std::string& key);
    std::optional<std::uint16_t> keyCodeForCharacterForSettings(const std::string& text) const;
    bool isAcceptableGlobalHotKeyForSettings(std::uint64_t modifierFlags) const;
    void registerHotKeysForSettings();
    bool isHotKeyRegisteredForSettings(std::uint32_t id) const;

    void observeAchievementUnlocks();
    // The clips the status menu shows, before any search.
    std::vector<RecentClipboardEntry> visibleRecentClipboard() const;
    std::vector<Snippet> smartSortedSnippets(const std::vector<Snippet>& snippets) const;
    void cycleKeyboardLayout(bool selectionArrived) {
        keyboardLayouts_.cycleKeyboardLayout(selectionArrived);
    }
    void appendSelectionToClipboard() { appendSelection_.appendSelectionToClipboard(); }
    void step(std::string_view name) {
        if (trace_) trace_(name);
    }

    AppPorts ports_;
    std::shared_ptr<SnippetStore> store_;
    SmartPluginRegistry smartPluginRegistry_;
    MenuPtr menu_;
    std::unique_ptr<SerialQueue> screenshotMonitorQueue_;
    std::unique_ptr<SerialQueue> imageOCRQueue_;
    std::unique_ptr<SerialQueue> historyWriteQueue_;
    std::unique_ptr<SerialQueue> pasteboardCaptureQueue_;
    std::unique_ptr<SerialQueue> translationQueue_;
    AppServices appServices_;
    CorvaneAchievementStore achievementStore_;
    AchievementCelebrationPresenter achievementCelebrationPresenter_;
    FeatureFlags flags_;
    SystemIntegration system_;
    ClipHistory history_;
    ClipPins clipPins_;
    PasteboardMonitor pasteboardMonitor_;
    ClipImages clipImages_;
    StatusMenuBuilder statusMenu_;
    RichTextReader richTextReader_;
    OpenStatusMenu openMenu_;
    CustomMenuController customMenu_;
    TrackerBaseURLs trackerBaseURLs_;
    ImageOCR imageOCR_;
    std::unique_ptr<ScreenshotMonitor> screenshots_;
    HotKeyController hotKeys_;
    KeyboardLayouts keyboardLayouts_;
    TranslationController translation_;
    FocusTracker focusTracker_;
    StandInEditBeforePaste standInEditor_;
    PasteEngine pasteEngine_;
    CopyBridge copyBridge_;
    TranslateHotKey translateHotKey_;
    AppendCopyConfirmation appendCopyConfirmation_;
    AppendSelection appendSelection_;
    MenuPasteActions menuActions_;
    SupportPreferences supportPreferences_{ports_.defaults};
    StatusItemIcon statusItemIcon_;
    SettingsOpener settings_;
    AchievementUnlockRelay achievementUnlocks_;
    std::optional<ObserverToken> achievementUnlockedObserver_;
    ReviewPrompt reviewPrompt_;
    TextAnalysisCache textAnalysisCache_;
    ContextActionRows contextActionRows_;
    ClipActions clipActions_;
    bool stoppedAtInstanceCheck_ = false;
    std::function<void(std::string_view)> trace_;
    std::shared_ptr<AppSettingsBridge> settingsBridge_ = std::make_shared<AppSettingsBridge>(*this);
    std::shared_ptr<SettingsRootController> settingsRootController_;
    Liveness liveness_;
};

}  // namespace corvane
