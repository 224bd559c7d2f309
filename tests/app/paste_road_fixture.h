// The capture and the paste road built alone over the simulated ports of a SimApp, wired as the
// application wires them, without the menus: the calls they make into the menus do nothing.
#pragma once

#include "app/capture_assembly.h"
#include "app/paste_road_assembly.h"
#include "app/system_integration.h"
#include "app_fixture.h"

namespace corvane::testing {

class SimPasteRoad {
  public:
    explicit SimPasteRoad(SimApp& sim)
        : ports(sim.portsForTest()),
          achievements(ports.defaults, ports.notifications, ports.loop,
                       DayKeyCalendar::fromEnvironment(
                           [&app = ports.application](const char* name) { return app.environment(name); })),
          flags(ports.defaults,
                [&app = ports.application](const std::string& name) { return app.environment(name); }),
          system(SystemIntegration::Ports{ports.workspace, ports.application, ports.alerts, ports.bundle,
                                          ports.defaults, ports.accessibility, ports.loginItem,
                                          ports.terminal, ports.keyEvents}),
          capture(ports, SmartPluginRegistry::shared(), sim.dataFolder(), achievements, flags,
                  CaptureAssembly::Callbacks{
                      [] {},
                      [this](const std::string& text, bool force) {
                          pasteRoad.translation().translateClipboardIfNeeded(text, force);
                      },
                      [] { return false; },
                      [] { return false; },
                      [] {},
                      [] {},
                      [] { return std::shared_ptr<MenuActionTarget>(); },
                  }),
          pasteRoad(ports, capture, achievements,
                    PasteRoadAssembly::Callbacks{
                        [] { return false; },
                        [](ScreenPoint) {},
                        [] {},
                        [] {},
                        [] { return MenuExtent{}; },
                        [](ScreenPoint) {},
                        [this] { return capture.history().recentClipboard(); },
                        [] { return false; },
                        [] {},
                        [this] { system.showPastePermissionAlert({PastePermission::accessibility}); },
                    }) {}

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
    CaptureAssembly capture;
    PasteRoadAssembly pasteRoad;
};

}  // namespace corvane::testing
