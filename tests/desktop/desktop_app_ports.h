// The desktop ports an application core runs on in the tests that build one in their own process, made as
// the executable makes them, in the folders HOME and the XDG variables name (set them first). Each member
// carries the name of its field in AppPorts, so that appPortsFrom() hands it over; a test adds the
// optional ports it wants (hot keys, ...) to what it builds.
#pragma once

#include <QApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/exec_terminal.h"
#include "platform/desktop/file_user_defaults.h"
#include "platform/desktop/inotify_folder_watcher.h"
#include "platform/desktop/product_page_self_updater.h"
#include "platform/desktop/qt_alerts.h"
#include "platform/desktop/qt_application.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_status_item.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/xdg_autostart_login_item.h"
#include "platform/desktop/xdg_paths.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/loop_notification_center.h"
#include "texts/catalogue.h"

namespace corvane::testing {

struct DesktopAppPorts {
    explicit DesktopAppPorts(QApplication& qt) : application(qt) {}
    DesktopAppPorts(const DesktopAppPorts&) = delete;
    DesktopAppPorts& operator=(const DesktopAppPorts&) = delete;

    QtApplication application;
    QtMainLoop loop;
    XdgPaths paths;
    std::filesystem::path defaultsFile = FileUserDefaults::defaultFile(paths);
    std::unique_ptr<FileUserDefaults> defaults = [this] {
        auto made = std::make_unique<FileUserDefaults>(loop, defaultsFile);
        made->set("launchAtLoginPromptShown", true);  // no first-launch offer in the way
        return made;
    }();
    LoopNotificationCenter notifications{loop};
    X11Pasteboard pasteboard{loop};
    EwmhWorkspace workspace;
    QtMenuPresenter menuPresenter;
    QtStatusItem statusItem{menuPresenter};
    QtAlerts alerts;
    QtEventMonitors eventMonitors;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    XdgAutostartLoginItem loginItem{XdgAutostartLoginItem::defaultFile(paths), texts::appName(),
                                    XdgAutostartLoginItem::currentExecutable()};
    ExecTerminal terminal;
    ProductPageSelfUpdater selfUpdater{loop, *defaults, workspace, std::nullopt};
    QtAssetCatalog assets;
    InotifyFolderWatcher folderWatcher;
    std::function<std::unique_ptr<SerialQueue>(const std::string& label)> makeSerialQueue =
        [](const std::string& label) -> std::unique_ptr<SerialQueue> {
        return std::make_unique<ThreadSerialQueue>(label, ThreadSerialQueue::Priority::normal);
    };
};

}  // namespace corvane::testing
