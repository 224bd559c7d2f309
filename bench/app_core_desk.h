// The whole application core on simulated ports, except that the status menu is shown in a real QMenu
// and the custom panel in its real window and views (Qt's offscreen platform): what the benchmarks that
// open menus over a history share. Copies go through the simulated pasteboard and are recorded as the
// application records them; opening a menu is done as the user gets it (pop-up, first paint, the work it
// queues while it stays open, closing).
#pragma once

#include <unistd.h>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/sim_app_ports.h"
#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "custommenu/views/custom_menu_view.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_panel_windows.h"
#include "platform/desktop/qt_screens.h"

namespace corvane::bench {

inline std::filesystem::path freshHome() {
    static int instances = 0;
    auto base = std::filesystem::temp_directory_path() /
                ("corvane-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++instances));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

// How long each menu stays open in the benchmarks: the opening's warm-up (0.14 s, then batches 0.01 s
// apart) and the panel's refresh have run by then.
constexpr double kSettle = 0.3;

// Made before the ports, which keep their files in it.
struct AppCoreDeskHome {
    std::filesystem::path home = freshHome();
};

struct AppCoreDesk : AppCoreDeskHome, testing::SimAppPorts<QtMenuPresenter> {
    QtScreens screens;
    QtMenuItemViewFactory menuItemViews;
    QtPanelWindows panelWindows{&screens};
    QtCustomMenuContentFactory customMenuContent{notifications, &panelWindows, &screens, &loop};
    std::shared_ptr<AppDelegate> app;

    // Launched with an empty history and the given history limit.
    explicit AppCoreDesk(int historyLimit = 50) : SimAppPorts(home) {
        workspace.setCurrentProcessIdentifier(4242);
        workspace.setFrontmostApplication(RunningApplication{777, "Text Editor", "org.example.Editor", 0});
        defaults.set("clipboardHistoryLimit", historyLimit);
        app = std::make_shared<AppDelegate>(appPortsFrom(*this));
        app->applicationDidFinishLaunching();
    }
    ~AppCoreDesk() {
        app->applicationWillTerminate();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    AppCoreDesk(const AppCoreDesk&) = delete;
    AppCoreDesk& operator=(const AppCoreDesk&) = delete;

    // The status menu popped up, painted, left open kSettle seconds, closed.
    void openStatusMenu() {
        menuPresenter.popUp(app->menu(), {200, 100});
        QApplication::processEvents();
        if (auto* qmenu = menuPresenter.openQMenu()) {
            QPixmap painted = qmenu->grab();
            benchmark::DoNotOptimize(painted);
        }
        loop.runPending();
        // The warm-up of the action submenus that the opening schedules, while the menu stays open.
        advance(kSettle);
        menuPresenter.cancelTracking();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The custom panel shown, painted, refreshed, left open kSettle seconds, closed.
    void openCustomPanel() {
        auto& panel = app->menus().customMenu();
        panel.showCustomMenu(ScreenPoint{200, 100});
        QApplication::processEvents();
        if (auto* window = QApplication::activePopupWidget()) {
            QPixmap painted = window->grab();
            benchmark::DoNotOptimize(painted);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            QPixmap painted = top->grab();
            benchmark::DoNotOptimize(painted);
        }
        advance(kSettle);
        panel.closeCustomMenu();
        QApplication::processEvents();
        // The closed panel's views are released as the application's loop would release them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace corvane::bench
