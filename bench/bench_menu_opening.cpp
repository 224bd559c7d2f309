// One opening of each menu over a history of 200 clips (20 of them 1 MB PNG pictures) with a history
// limit of 50, as the user gets it: the whole application core on simulated ports, except that the
// status menu is shown in a real QMenu and the custom panel in its real window and views (Qt's offscreen
// platform). The status menu: pop-up (the opening work, the rebuild, the rendering), its first paint, the
// work the opening queues while the menu stays open 0.3 s (the warm-up of action submenus), then closing. The
// panel: showing it (the mirror of a fresh build, its views), painting it, its refresh 0.01 s later, then
// closing. The CPU column is what one opening costs; rssMiB is the resident memory after the openings (the 20
// pictures are held by the history).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "app/app_delegate.h"
#include "custommenu/views/custom_menu_view.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_panel_windows.h"
#include "platform/desktop/qt_screens.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_asset_catalog.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_login_item.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_self_updater.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_terminal.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

#include "menu_bench_data.h"
#include "process_memory.h"

namespace corvane {
namespace {

std::filesystem::path freshHome() {
    auto base = std::filesystem::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

// How long each menu stays open in the benchmark: the opening's warm-up (0.14 s, then batches 0.01 s
// apart) and the panel's refresh have run by then.
constexpr double kSettle = 0.3;

struct Desk {
    std::filesystem::path home = freshHome();
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimPaths paths{home};
    LoopNotificationCenter notifications{loop};
    SimPasteboard pasteboard{100};
    SimWorkspace workspace;
    QtMenuPresenter presenter;
    SimStatusItem statusItem{&presenter};
    SimAlerts alerts;
    SimApplication application;
    SimEventMonitors monitors;
    SimAccessibility accessibility;
    SimKeyEvents keyEvents;
    SimLoginItem loginItem;
    SimTerminal terminal;
    SimSelfUpdater selfUpdater;
    SimAssetCatalog assets;
    QtScreens screens;
    QtMenuItemViewFactory menuItemViews;
    QtPanelWindows panelWindows{&screens};
    QtCustomMenuContentFactory customMenuContent{notifications, &panelWindows, &screens, &loop};
    std::vector<SimSerialQueue*> queues;
    std::shared_ptr<AppDelegate> app;

    Desk() {
        workspace.setCurrentProcessIdentifier(4242);
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
        defaults.set("clipboardHistoryLimit", 50);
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
        ports.menuItemViews = &menuItemViews;
        ports.screens = &screens;
        ports.panelWindows = &panelWindows;
        ports.customMenuContent = &customMenuContent;
        app = std::make_shared<AppDelegate>(ports);
        app->applicationDidFinishLaunching();
        const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu",
                               "#ff8800",
                               "git log --oneline --graph --decorate",
                               "Call me at +1 555 0100 tomorrow",
                               "jane.doe@example.com",
                               "192.168.10.24",
                               "DE89 3704 0044 0532 0130 00",
                               "let total = items.reduce(0) { $0 + $1 } and a longer tail of words"};
        for (int i = 0; i < 200; ++i) {
            if (i % 10 == 0) {
                pasteboard.simulateCopy(
                    {PasteboardItem{{{PasteboardType::Png, SharedBytes(bench::noisePng(unsigned(i)))}}}});
            } else {
                pasteboard.simulateCopyString(std::string(texts[i % 8]) + " " + std::to_string(i));
            }
            advance(1.0);
        }
        advance(2.0);
    }
    ~Desk() {
        app->applicationWillTerminate();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    void advance(double seconds) {
        loop.advance(seconds);
        for (auto* q : queues) q->drain();
        loop.runPending();
    }
};

void BM_OpenStatusMenu(benchmark::State& state) {
    Desk desk;
    desk.defaults.set("customMenuEnabled", false);
    const auto open = [&] {
        desk.presenter.popUp(desk.app->menu(), {200, 100});
        QApplication::processEvents();
        if (auto* qmenu = desk.presenter.openQMenu()) {
            QPixmap painted = qmenu->grab();
            benchmark::DoNotOptimize(painted);
        }
        desk.loop.runPending();
        // The warm-up of the action submenus that the opening schedules, while the menu stays open.
        desk.advance(kSettle);
        desk.presenter.cancelTracking();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    open();
    desk.presenter.popUp(desk.app->menu(), {200, 100});
    QApplication::processEvents();
    if (auto* qmenu = desk.presenter.openQMenu()) {
        state.counters["actions"] = double(qmenu->actions().size());
        state.counters["height"] = double(qmenu->sizeHint().height());
        state.counters["width"] = double(qmenu->sizeHint().width());
    }
    desk.presenter.cancelTracking();
    QApplication::processEvents();
    for (auto _ : state) open();
    state.counters["clips"] = double(desk.app->capture().history().recentClipboard().size());
    state.counters["rssMiB"] = bench::residentMiB();
}
BENCHMARK(BM_OpenStatusMenu)->Unit(benchmark::kMillisecond);

void BM_OpenCustomPanel(benchmark::State& state) {
    Desk desk;
    auto& panel = desk.app->menus().customMenu();
    const auto open = [&] {
        panel.showCustomMenu(ScreenPoint{200, 100});
        QApplication::processEvents();
        if (auto* window = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : nullptr) {
            QPixmap painted = window->grab();
            benchmark::DoNotOptimize(painted);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            QPixmap painted = top->grab();
            benchmark::DoNotOptimize(painted);
        }
        desk.advance(kSettle);
        panel.closeCustomMenu();
        QApplication::processEvents();
        // The closed panel's views are released as the application's loop would release them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    open();
    for (auto _ : state) open();
    state.counters["nodes"] = double(panel.cachedCustomMenuNodes().size());
    state.counters["rssMiB"] = bench::residentMiB();
}
BENCHMARK(BM_OpenCustomPanel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"
