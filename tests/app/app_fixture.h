// A whole application core on the simulated ports, in a temporary home folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../history/temp_home.h"
#include "../settings/recording_settings_window.h"
#include "app/app_delegate.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_asset_catalog.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_hot_keys.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_keyboard_input_sources.h"
#include "platform/sim/sim_login_item.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_menu_presenter.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_screens.h"
#include "platform/sim/sim_self_updater.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_terminal.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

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

// Owns the simulated ports; `makeApp()` builds an AppDelegate over them. Queues made by the app are
// kept so tests can drain them.
class SimApp {
  public:
    SimApp() : paths(home.root()), notifications(loop), statusItem(&presenter) {
        workspace.setCurrentProcessIdentifier(4242);
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
    }

    std::shared_ptr<AppDelegate> makeApp() { return std::make_shared<AppDelegate>(portsForTest()); }

    AppPorts portsForTest() {
        AppPorts ports{.loop = loop,
                       .defaults = defaults,
                       .notifications = notifications,
                       .paths = paths,
                       .pasteboard = pasteboard,
                       .workspace = workspace,
                       .statusItem = statusItem,
                       .menuPresenter = presenter,
                       .alerts = alerts,
                       .application = application,
                       .eventMonitors = monitors,
                       .bundle = mainBundleInfo(),
                       .accessibility = accessibility,
                       .keyEvents = keyEvents,
                       .loginItem = loginItem,
                       .terminal = terminal,
                       .selfUpdater = selfUpdater,
                       .assets = assets,
                       .makeSerialQueue = [this](const std::string& label) -> std::unique_ptr<SerialQueue> {
                           auto q = std::make_unique<SimSerialQueue>(loop, label);
                           queues.push_back(q.get());
                           return q;
                       }};
        ports.hotKeys = &hotKeys;
        ports.menuItemViews = &menuItemViews;
        ports.keyboardInputSources = &keyboardSources;
        ports.makeSettingsWindowController = [this] {
            auto controller = std::make_shared<RecordingSettingsWindowController>();
            settingsWindows.push_back(controller);
            return controller;
        };
        ports.screens = &screens;
        ports.panelWindows = &panelWindows;
        ports.customMenuContent = &customMenuContent;
        queues.clear();
        return ports;
    }

    // Advances the clock and runs every background block that became due.
    void advance(double seconds) {
        loop.advance(seconds);
        drainQueues();
    }
    void drainQueues() {
        for (auto* q : queues) q->drain();
        loop.runPending();
    }

    std::filesystem::path dataFolder() const { return paths.applicationSupportFolder() / "CorvaneMenuBar"; }
    std::filesystem::path historyFile() const { return dataFolder() / "clipboard-history.json"; }

    TempHome home;
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimPaths paths;
    LoopNotificationCenter notifications;
    SimPasteboard pasteboard{100};
    SimWorkspace workspace;
    SimMenuPresenter presenter;
    SimStatusItem statusItem;
    SimAlerts alerts;
    SimApplication application;
    SimEventMonitors monitors;
    SimAccessibility accessibility;
    SimKeyEvents keyEvents;
    SimLoginItem loginItem;
    SimTerminal terminal;
    SimSelfUpdater selfUpdater;
    SimAssetCatalog assets;
    // One screen with a bar at the top, as a laptop's.
    SimScreens screens{std::vector<Screen>{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}}};
    SimHotKeys hotKeys;
    SimMenuItemViewFactory menuItemViews;
    SimKeyboardInputSources keyboardSources;
    SimPanelWindows panelWindows;
    RecordingCustomMenuContent customMenuContent;
    std::vector<SimSerialQueue*> queues;
    // Every settings window controller the app made, oldest first.
    std::vector<std::shared_ptr<RecordingSettingsWindowController>> settingsWindows;
};

}  // namespace corvane::testing
