// A whole application core on the simulated ports, in a temporary home folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../history/temp_home.h"
#include "../settings/recording_settings_window.h"
#include "../support/sim_app_ports.h"
#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "platform/sim/sim_hot_keys.h"
#include "platform/sim/sim_keyboard_input_sources.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_screens.h"

namespace corvane::testing {

// A submenu not built yet: one disabled row without an action, filled when the submenu opens.
inline bool isPlaceholderMenu(const MenuPtr& menu) {
    return menu && menu->numberOfItems() == 1 && !menu->itemAt(0)->action() && !menu->itemAt(0)->isEnabled();
}

// Keeps what every showing of the custom panel was made from.
struct RecordingCustomMenuContent : CustomMenuContentFactory {
    std::vector<CustomMenuRootArgs> made;
    std::unique_ptr<CustomMenuContent> makeRootContent(PanelWindow&, CustomMenuRootArgs args) override {
        made.push_back(std::move(args));
        return std::make_unique<CustomMenuContent>();
    }
};

// Made before the ports, which keep their files in it.
// A menu opened with some modifiers held, then changes to them: after each, whether the clip rows read
// as edit-before-paste (they follow Ctrl, however the change is heard).
struct ModifierStep {
    std::uint64_t flags;
    bool global;  // heard by the desktop's raw input rather than through the menu's own window
    bool edit;    // expected: the clip rows read as edit-before-paste
};
struct HeldModifiersCase {
    const char* name;
    std::uint64_t heldAtOpening;
    std::vector<ModifierStep> steps;
};

struct SimAppHome {
    TempHome home;
};

// Owns the simulated ports; `makeApp()` builds an AppDelegate over them. Queues made by the app are
// kept so tests can drain them.
class SimApp : public SimAppHome, public SimAppPorts<> {
  public:
    SimApp() : SimAppPorts(home.root()) {
        workspace.setCurrentProcessIdentifier(4242);
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
    }

    std::shared_ptr<AppDelegate> makeApp() { return std::make_shared<AppDelegate>(portsForTest()); }
    // The app launched with no hints, whose rows would stand among the rows a test looks at.
    std::shared_ptr<AppDelegate> launchWithoutHints() {
        defaults.set("hintsEnabled", false);
        auto app = makeApp();
        app->applicationDidFinishLaunching();
        return app;
    }
    // The same without translation either, whose row would stand among the clip rows.
    std::shared_ptr<AppDelegate> launchWithoutHintsOrTranslation() {
        defaults.set("translationEnabled", false);
        return launchWithoutHints();
    }

    // The ports of this set for a new app. A test that runs the app with another port, or without one,
    // changes that field before it builds the app.
    AppPorts portsForTest() {
        queues.clear();
        return appPortsFrom(*this);
    }

    std::filesystem::path dataFolder() const { return paths.applicationSupportFolder() / "CorvaneMenuBar"; }
    std::filesystem::path historyFile() const { return dataFolder() / "clipboard-history.json"; }

    // One screen with a bar at the top, as a laptop's.
    SimScreens screens{std::vector<Screen>{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}}};
    SimHotKeys hotKeys;
    SimMenuItemViewFactory menuItemViews;
    SimKeyboardInputSources keyboardInputSources;
    SimPanelWindows panelWindows;
    RecordingCustomMenuContent customMenuContent;
    // Every settings window controller the app made, oldest first.
    std::vector<std::shared_ptr<RecordingSettingsWindowController>> settingsWindows;
    std::function<std::shared_ptr<SettingsController>()> makeSettingsWindowController = [this] {
        auto controller = std::make_shared<RecordingSettingsWindowController>();
        settingsWindows.push_back(controller);
        return controller;
    };
};

}  // namespace corvane::testing
