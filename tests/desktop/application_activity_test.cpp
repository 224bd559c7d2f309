// The application's resign-active notice on a real X server: it tells of the keyboard focus going to
// another client, never of Qt's late deactivation arriving while a window of ours holds the focus again
// (a panel opened by a hot key right after another window of ours lost the focus).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "helper_window.h"
#include "platform/desktop/qt_application.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::waitUntil;

TEST(ApplicationActivityDesktop, ResigningActiveMeansTheFocusLeftEveryWindowOfOurs) {
    QApplication& app = testing::ensureQApplication();
    QtApplication application(app);
    int resigned = 0;
    const auto token = application.addDidResignActiveObserver([&] { ++resigned; });

    QWidget window;
    window.setGeometry(200, 200, 300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] {
        return window.isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    }));

    // Qt's deactivation comes while our window has the X focus: stale, the application stays active.
    emit app.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(resigned, 0);

    // Another client's window takes the focus: that is a resignation.
    HelperWindow helper(HelperWindowOptions("elsewhere", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    EXPECT_TRUE(waitUntil([&] { return resigned == 1; }));
    application.removeDidResignActiveObserver(token);
}

}  // namespace
}  // namespace corvane
