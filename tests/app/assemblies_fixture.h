// The application's assemblies built without the delegate over the simulated ports of a SimApp, wired
// as the application wires them: the capture and the paste road alone, or with the menus over them.
#pragma once

#include <memory>

#include "app/assembly_wiring.h"
#include "app/capture_assembly.h"
#include "app/menus_assembly.h"
#include "app/paste_road_assembly.h"
#include "app/system_integration.h"
#include "app_fixture.h"

namespace corvane::testing {

// The capture and the paste road, wired as the application wires them; the calls they make into the
// menus do nothing.
class SimPasteRoad {
  public:
    explicit SimPasteRoad(SimApp& sim)
        : ports(sim.portsForTest()),
          achievements(makeAchievementStore(ports)),
          flags(makeFeatureFlags(ports)),
          system(makeSystemIntegration(ports)),
          links{.system = system, .capture = capture, .pasteRoad = pasteRoad},
          capture(ports, SmartPluginRegistry::shared(), sim.dataFolder(), achievements, flags,
                  captureCallbacks(links)),
          pasteRoad(ports, capture, achievements, pasteRoadCallbacks(ports, links)) {}

    // The capture's and the paste road's steps of the launch: the history loaded, the clipboard polled
    // and the focus tracked.
    void launch() {
        capture.history().loadClipboardHistory();
        capture.pasteboardMonitor().startClipboardTimer();
        pasteRoad.focusTracker().startFocusTracking();
    }

    AppPorts ports;
    CorvaneAchievementStore achievements;
    FeatureFlags flags;
    SystemIntegration system;
    // The application's wiring, without the menus.
    AssemblyLinks links;
    CaptureAssembly capture;
    PasteRoadAssembly pasteRoad;
};

// The menus over the capture and the paste road. The open status menu hears the menu's opening,
// closing and highlights, as the application's menu delegate passes them on; the rows' actions go
// nowhere.
class SimMenus {
  public:
    explicit SimMenus(SimApp& sim)
        : road(sim),
          store(SnippetStore::makeDefault(road.ports.paths, road.ports.loop.now())),
          assembly(road.ports,
                   MenusAssembly::Peers{*store, SmartPluginRegistry::shared(), road.flags, road.achievements,
                                        road.system, road.capture, road.pasteRoad},
                   MenusAssembly::Callbacks{
                       .updateStatusItemIcon = [] {},
                       .scheduleReviewPromptIfNeeded = [](double) {},
                       .actionTarget = [] { return std::shared_ptr<MenuActionTarget>(); },
                   }),
          menuDelegate(std::make_shared<OpenMenuDelegate>(assembly.openMenu())) {}

    // The menus' steps of the launch after the capture's and the paste road's: the menu's delegate
    // set, the menu built and the custom panel configured.
    void launch() {
        assembly.menu()->setDelegate(menuDelegate);
        assembly.statusMenu().setResponders({}, menuDelegate);
        road.launch();
        assembly.rebuildMenu();
        assembly.customMenu().configurePopover();
    }

    SimPasteRoad road;
    std::shared_ptr<SnippetStore> store;
    MenusAssembly assembly;

  private:
    struct OpenMenuDelegate : MenuDelegate {
        explicit OpenMenuDelegate(OpenStatusMenu& open) : open(open) {}
        void menuWillOpen(Menu& menu) override { open.menuWillOpen(menu); }
        void menuDidClose(Menu& menu) override { open.menuDidClose(menu); }
        void menuWillHighlight(Menu& menu, MenuItem* item) override { open.menuWillHighlight(menu, item); }
        OpenStatusMenu& open;
    };
    std::shared_ptr<OpenMenuDelegate> menuDelegate;
};

}  // namespace corvane::testing
