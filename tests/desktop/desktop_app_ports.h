// The desktop ports an application core runs on in the tests that build one in their own process: the
// executable's own (DesktopCorePorts, made the same way), over a Qt application and loop of the test's,
// in the folders HOME and the XDG variables name (set them first). A test adds the optional ports it
// wants (hot keys, ...) to what it builds.
#pragma once

#include <QApplication>
#include <filesystem>

#include "app/desktop_core_ports.h"

namespace corvane::testing {

// Made before the ports, which run on them.
struct DesktopAppLoop {
    explicit DesktopAppLoop(QApplication& qt) : ownApplication(qt) {}
    QtApplication ownApplication;
    QtMainLoop ownLoop;
};

struct DesktopAppPorts : DesktopAppLoop, DesktopCorePorts {
    explicit DesktopAppPorts(QApplication& qt)
        : DesktopAppLoop(qt), DesktopCorePorts(ownApplication, ownLoop) {
        defaults.set("launchAtLoginPromptShown", true);  // no first-launch offer in the way
    }

    std::filesystem::path defaultsFile = FileUserDefaults::defaultFile(paths);
};

}  // namespace corvane::testing
