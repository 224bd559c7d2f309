// One QApplication shared by every desktop test in the binary, created on first use.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace corvane::testing {

// Returns the process-wide QApplication, creating it on the first call. The tests run under a private
// Xvfb (scripts/with-xvfb.sh), so the xcb platform is forced unless the caller chose another one.
// The application is deliberately never destroyed: tearing down the X connection during static
// destruction, after widgets owned by other statics, is a classic source of crashes at exit.
inline QApplication& ensureQApplication() {
    static QApplication* app = [] {
        if (QApplication* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            return existing;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        static int argc = 1;
        static char name[] = "test_desktop";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace corvane::testing
