// The desktop ports every application core runs on, made one way for the executable and for the desktop
// tests that build a core in their own process: each member carries the name of its field in AppPorts,
// so that appPortsFrom() hands it over, and comes after what it uses. The executable adds the ports only
// it needs (hot keys, text recognition, translation, the editors and panels); a test adds the ones it
// wants. The folders are those HOME and the XDG variables name when it is made.
#pragma once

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

namespace corvane {

struct DesktopCorePorts {
    DesktopCorePorts(QtApplication& application, QtMainLoop& loop);
    DesktopCorePorts(const DesktopCorePorts&) = delete;
    DesktopCorePorts& operator=(const DesktopCorePorts&) = delete;

    QtApplication& application;
    QtMainLoop& loop;
    XdgPaths paths;
    // The settings file is written and flushed there, so a long file never holds up a menu.
    ThreadSerialQueue defaultsWriteQueue{"com.hollowmintstudio.Corvane.defaults-write"};
    FileUserDefaults defaults{loop, FileUserDefaults::defaultFile(paths), &defaultsWriteQueue};
    LoopNotificationCenter notifications{loop};
    X11Pasteboard pasteboard{loop};
    EwmhWorkspace workspace;
    QtMenuPresenter menuPresenter;
    QtStatusItem statusItem{menuPresenter};
    QtAlerts alerts;
    QtEventMonitors eventMonitors;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    XdgAutostartLoginItem loginItem;
    ExecTerminal terminal;
    // The build's product page, when it has one: updates and reviews open it.
    std::optional<std::string> productPage;
    ProductPageSelfUpdater selfUpdater{loop, defaults, workspace, productPage};
    QtAssetCatalog assets;
    InotifyFolderWatcher folderWatcher;
    // Text recognition takes seconds of CPU per image: its queue yields to the desktop's own programs.
    std::function<std::unique_ptr<SerialQueue>(const std::string& label)> makeSerialQueue;
};

}  // namespace corvane
