// The menus, wired together: the status menu and its rows (clip images, context rows, keyboard-layout
// variants, recognised text), the open status menu with its keyboard, the custom panel, and the
// actions those menus send (pastes, clip actions). It is made last, over the capture and the paste
// road; what it asks of the rest of the application comes in as callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_store.h"
#include "actions/clip_actions.h"
#include "actions/context_action_rows.h"
#include "actions/text_analysis_cache.h"
#include "app/app_ports.h"
#include "app/capture_assembly.h"
#include "app/feature_flags.h"
#include "app/paste_road_assembly.h"
#include "app/system_integration.h"
#include "base/liveness.h"
#include "custommenu/custom_menu_controller.h"
#include "menu/clip_images.h"
#include "menu/open_status_menu.h"
#include "menu/status_menu_builder.h"
#include "paste/menu_paste_actions.h"
#include "richtext/rich_text_reader.h"
#include "smartfolders/smart_plugin_registry.h"
#include "smartfolders/tracker_base_urls.h"
#include "snippets/snippet_store.h"

namespace corvane {

class MenusAssembly {
  public:
    struct Peers {
        SnippetStore& store;
        const SmartPluginRegistry& registry;
        const FeatureFlags& flags;
        CorvaneAchievementStore& achievements;
        SystemIntegration& system;
        CaptureAssembly& capture;
        PasteRoadAssembly& pasteRoad;
    };
    struct Callbacks {
        std::function<void()> updateStatusItemIcon;
        std::function<void(double delay)> scheduleReviewPromptIfNeeded;
        // The receiver of the menus' actions (the application), held weakly by the rows.
        std::function<std::shared_ptr<MenuActionTarget>()> actionTarget;
    };

    MenusAssembly(const AppPorts& ports, Peers peers, Callbacks callbacks);
    ~MenusAssembly();
    MenusAssembly(const MenusAssembly&) = delete;
    MenusAssembly& operator=(const MenusAssembly&) = delete;

    // The native menu the status item shows when the custom panel is off.
    const MenuPtr& menu() const { return menu_; }
    StatusMenuBuilder& statusMenu() { return statusMenu_; }
    OpenStatusMenu& openMenu() { return openMenu_; }
    CustomMenuController& customMenu() { return customMenu_; }
    const ClipImages& clipImages() const { return clipImages_; }
    ClipActions& clipActions() { return clipActions_; }
    MenuPasteActions& menuActions() { return menuActions_; }
    // The issue-tracker and pull-request base addresses (the settings window's getters and setters).
    TrackerBaseURLs& trackerBaseURLs() { return trackerBaseURLs_; }

    void rebuildMenu() { statusMenu_.rebuildMenu(); }
    // The translation submenu shows the translation's state now, in the native menu and in the custom
    // panel, each patched in place (an open one stays open).
    void refreshTranslationMenu();
    // Works out, on any thread, the smart-folder tags of every snippet text of a library about to be
    // taken, and answers the block that hands them to the menu's rows; that block runs on the main
    // thread, where the menu is built. A large import then leaves the menu build after it no detection
    // to do. The registry and the rows are this assembly's: the preparing thread must be joined before
    // it goes, and the block must not run after.
    using SnippetTagPreparer = std::function<std::function<void()>(const StoreData& library)>;
    SnippetTagPreparer snippetTagPreparer();
    // Asks the capture for the clipboard's text, read once on its queue, so that the rows that save it
    // know it at their first showing; the rows are refreshed when the read ends. At launch: what the
    // clipboard holds then is no copy of this session, yet it can be saved.
    void learnClipboardText();
    // After a recording the custom panel refreshes: at once while it is shown, a moment later otherwise.
    void scheduleCustomMenuRefreshAfterRecording();
    // The history changed (a copy recorded, the load ended): the panel refreshes as above, and an open
    // status menu that says the history is loading takes the change in.
    void historyDidChange();
    // The custom panel on a left click when it is on and can be shown.
    bool isCustomMenuUsable() const;
    // A key typed while the status menu or the custom panel is open; true when it pasted something.
    bool performMenuShortcut(const std::string& key, std::uint64_t modifierFlags) {
        return menuActions_.performMenuShortcut(key, modifierFlags);
    }
    // The clips the status menu shows, before any search.
    std::vector<RecentClipboardEntry> visibleRecentClipboard() const;
    // The status menu's height and width, for placing it at the pointer.
    // Measured on the whole menu: a snippet section still made in slices is finished first.
    MenuExtent menuExtent();
    // The analysis of a text (cached), as the clip actions show it.
    const TextAnalysisSnapshot& textAnalysisSnapshot(const std::string& text) {
        return textAnalysisCache_.textAnalysisSnapshot(text);
    }
    // The rows of a clip's submenu that paste its text converted into the other keyboard layouts (the
    // clip rows' `keyboardVariantMenuItems` hook); true when there was one.
    bool keyboardVariantMenuItems(Menu& submenu, const std::string& text);

  private:
    ClipMenuRows::Hooks menuRowHooks();
    // The clips the menus list: while the history file is read, the copies made meanwhile.
    const std::vector<RecentClipboardEntry>& listedClips() const;
    // A recognised image text arrived: the on-demand submenus are dropped so they show it, and the
    // shown panel reloads; else the closed menu is rebuilt, while an open native menu is left alone
    // (its next build shows the text).
    void imageTextRecognized();
    std::vector<Snippet> smartSortedSnippets(const std::vector<Snippet>& snippets) const;

    const AppPorts& ports_;
    Peers peers_;
    Callbacks callbacks_;
    MenuPtr menu_;
    // Makes the thumbnails of large pictures, which take a second or more each.
    std::unique_ptr<SerialQueue> thumbnailQueue_;
    ClipImages clipImages_;
    StatusMenuBuilder statusMenu_;
    RichTextReader richTextReader_;
    OpenStatusMenu openMenu_;
    CustomMenuController customMenu_;
    TrackerBaseURLs trackerBaseURLs_;
    TextAnalysisCache textAnalysisCache_;
    ContextActionRows contextActionRows_;
    ClipActions clipActions_;
    MenuPasteActions menuActions_;
    Published<std::string>::ObserverId recognitionObserver_;
    // Whether the clipboard holds text to save, when the capture knows; otherwise asked for (see
    // learnClipboardText) and false meanwhile.
    bool clipboardHoldsTextForRows();
    // The clipboard change whose text the menus asked the capture for last.
    std::optional<std::int64_t> clipboardTextAskedFor_;
    Liveness liveness_;
};

}  // namespace corvane
