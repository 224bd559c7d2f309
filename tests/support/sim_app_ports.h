// The simulated ports an application core runs on, shared by the tests and the benchmarks that build one.
// Each member carries the name of its field in AppPorts, so that appPortsFrom() hands it over; the
// owner adds the optional ports it wants under their own names (screens, hotKeys, ...). The background
// queues the core makes run on the virtual clock and are kept, so that advance() runs their blocks too.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop_notification_center.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_asset_catalog.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_login_item.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_presenter.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_self_updater.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_terminal.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

namespace corvane::testing {

// The menu presenter is a parameter: the benchmarks show the status menu in a real QMenu.
template <class MenuPresenterType = SimMenuPresenter>
struct SimAppPorts {
    // The folders of `home` play the user's; nothing is created there.
    explicit SimAppPorts(std::filesystem::path home) : paths(std::move(home)) {}
    SimAppPorts(const SimAppPorts&) = delete;
    SimAppPorts& operator=(const SimAppPorts&) = delete;

    // Advances the clock and runs every background block that became due. The queues run beside the
    // clock, every 10 ms of it, as real ones do: work that waits for a queue's result for a while (an own
    // write waiting for the read of the copy it replaces) sees it come within that while.
    void advance(double seconds) {
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.01 - 1e-9)));
        for (int i = 0; i < steps; ++i) {
            loop.advance(seconds / steps);
            drainQueues();
        }
    }
    // Every queue drained and the loop's work due now run; again while that gave a queue more to do (a
    // captured picture goes from the capture queue through the loop to its own), a few rounds at most.
    void drainQueues() {
        for (int round = 0; round < 4; ++round) {
            for (auto* q : queues) q->drain();
            loop.runPending();
            if (std::none_of(queues.begin(), queues.end(), [](auto* q) { return q->pendingCount() > 0; }))
                break;
        }
    }

    SimMainLoop loop;
    SimUserDefaults defaults;
    SimPaths paths;
    LoopNotificationCenter notifications{loop};
    SimPasteboard pasteboard{100};
    SimWorkspace workspace;
    MenuPresenterType menuPresenter;
    SimStatusItem statusItem{&menuPresenter};
    SimAlerts alerts;
    SimApplication application;
    SimEventMonitors eventMonitors;
    SimAccessibility accessibility;
    SimKeyEvents keyEvents;
    SimLoginItem loginItem;
    SimTerminal terminal;
    SimSelfUpdater selfUpdater;
    SimAssetCatalog assets;
    // Every queue the core made, oldest first.
    std::vector<SimSerialQueue*> queues;
    std::function<std::unique_ptr<SerialQueue>(const std::string& label)> makeSerialQueue =
        [this](const std::string& label) -> std::unique_ptr<SerialQueue> {
        auto q = std::make_unique<SimSerialQueue>(loop, label);
        queues.push_back(q.get());
        return q;
    };
};

}  // namespace corvane::testing
