// The hub of the application: owns the capture, the paste road and the menus (each wiring its own
// components) and what belongs to the whole application, runs the launch and shutdown sequences in
// their fixed order, and receives the menu actions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "achievements/achievement_celebration_presenter.h"
#include "achievements/achievement_store.h"
#include "achievements/achievement_unlocks.h"
#include "achievements/review_prompt.h"
#include "app/app_ports.h"
#include "app/app_services.h"
#include "app/assembly_wiring.h"
#include "app/capture_assembly.h"
#include "app/feature_flags.h"
#include "app/menus_assembly.h"
#include "app/paste_road_assembly.h"
#include "app/settings_bridge.h"
#include "app/status_item_icon.h"
#include "app/system_integration.h"
#include "settings/settings_opener.h"
#include "settings/settings_root_controller.h"
#include "settings/support_preferences.h"
#include "smartfolders/smart_plugin_registry.h"
#include "snippets/snippet_store.h"

namespace corvane {

class AppDelegate : public MenuActionTarget,
                    public MenuDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    explicit AppDelegate(AppPorts ports);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool didStopAtInstanceCheck() const { return stoppedAtInstanceCheck_; }
    // Records every launch and shutdown step by name, in order (diagnostics and tests).
    void setStepTrace(std::function<void(std::string_view)> trace) { trace_ = std::move(trace); }

    // MenuActionTarget
    void performMenuAction(MenuAction action, const MenuItem& sender) override;
    // MenuDelegate
    // Forwarded to the open status menu: opening rebuilds it and watches the modifier keys, closing
    // undoes that, a highlighted row in option mode gets its action submenu.
    void menuWillOpen(Menu& menu) override { menus_.openMenu().menuWillOpen(menu); }
    void menuDidClose(Menu& menu) override { menus_.openMenu().menuDidClose(menu); }
    void menuWillHighlight(Menu& menu, MenuItem* item) override {
        menus_.openMenu().menuWillHighlight(menu, item);
    }

    void rebuildMenu() { menus_.rebuildMenu(); }
    // The settings window's logic, made on first use and kept for the life of the process.
    const std::shared_ptr<SettingsRootController>& settingsRootController();
    // The image editor's Copy and our own windows' copies (see CaptureAssembly).
    void copyEditedImage(std::shared_ptr<PendingPasteboardItem> edited) {
        capture_.copyEditedImage(std::move(edited));
    }
    void copyEditedImage(Bytes pngData) { capture_.copyEditedImage(std::move(pngData)); }
    void copyOwnItems(const std::vector<PasteboardItem>& items) { capture_.copyOwnItems(items); }

    // The assemblies, for the tests of the whole application; the history and the native menu are
    // what the benchmarks of the whole application read.
    CaptureAssembly& capture() { return capture_; }
    PasteRoadAssembly& pasteRoad() { return pasteRoad_; }
    MenusAssembly& menus() { return menus_; }
    ClipHistory& history() { return capture_.history(); }
    const MenuPtr& menu() const { return menus_.menu(); }
    CorvaneAchievementStore& achievementStore() { return achievementStore_; }
    AchievementCelebrationPresenter& achievementCelebrationPresenter() {
        return achievementCelebrationPresenter_;
    }

  private:
    // Puts the status item in the mode the settings choose: the custom panel on a left click, or the
    // native menu attached.
    void applyStatusItemModeSwitch();
    std::shared_ptr<MenuActionTarget> actionTarget() {
        return std::shared_ptr<MenuActionTarget>(weak_from_this().lock());
    }
    void pinFromMenu(MenuAction action, const MenuItem& sender);
    void step(std::string_view name) {
        if (trace_) trace_(name);
    }

    AppPorts ports_;
    std::shared_ptr<SnippetStore> store_;
    SmartPluginRegistry smartPluginRegistry_;
    AppServices appServices_;
    CorvaneAchievementStore achievementStore_;
    AchievementCelebrationPresenter achievementCelebrationPresenter_;
    FeatureFlags flags_;
    SystemIntegration system_;
    // How the capture, the paste road and the menus reach one another.
    AssemblyLinks links_;
    CaptureAssembly capture_;
    PasteRoadAssembly pasteRoad_;
    MenusAssembly menus_;
    SupportPreferences supportPreferences_{ports_.defaults};
    StatusItemIcon statusItemIcon_;
    SettingsOpener settings_;
    AchievementUnlockRelay achievementUnlocks_;
    std::optional<ObserverToken> achievementUnlockedObserver_;
    ReviewPrompt reviewPrompt_;
    bool stoppedAtInstanceCheck_ = false;
    std::function<void(std::string_view)> trace_;
    std::shared_ptr<AppSettingsBridge> settingsBridge_;
    std::shared_ptr<SettingsRootController> settingsRootController_;
};

}  // namespace corvane
