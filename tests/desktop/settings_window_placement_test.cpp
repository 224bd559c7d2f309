// The settings window on a desktop without a window manager (the test runs with none), where the
// window stays where the application puts it: it opens centred in the visible frame of the screen under
// the pointer, a second showing while it is visible leaves a moved window where it is, and a showing
// after a close centres it again.
#include <gtest/gtest.h>

#include <QScreen>

#include "../settings/settings_test_support.h"
#include "platform/desktop/qt_screens.h"
#include "qt_app_fixture.h"
#include "settings/settings_window_controller.h"
#include "settings/views/qt_settings_window.h"
#include "wait_until.h"

namespace corvane {
namespace {

using Page = SettingsPageKind;

TEST(SettingsWindowPlacement, CentredOnOpeningAndLeftWhereTheUserMovedIt) {
    QApplication& app = testing::ensureQApplication();
    testing::SettingsFixture f;
    SettingsPageRegistry registry;
    QtScreens screens;
    auto window = std::make_shared<QtSettingsWindow>(registry, nullptr, &screens);
    auto controller = SettingsWindowController::make(f.controller, window, f.application);
    QWidget* widget = window->window();

    const QRect visible = app.primaryScreen()->availableGeometry();
    const QPoint centred(visible.x() + (visible.width() - 1040) / 2,
                         visible.y() + (visible.height() - 680) / 2);
    controller->show(SettingsSelection::of(Page::general));
    ASSERT_TRUE(testing::waitUntil([&] {
        QApplication::processEvents();
        return widget->isVisible() && widget->geometry().topLeft() == centred;
    })) << widget->geometry().x()
        << "," << widget->geometry().y();

    widget->move(30, 40);
    ASSERT_TRUE(testing::waitUntil([&] {
        QApplication::processEvents();
        return widget->geometry().topLeft() == QPoint(30, 40);
    }));
    controller->show(SettingsSelection::of(Page::clipboard));
    QApplication::processEvents();
    EXPECT_EQ(widget->geometry().topLeft(), QPoint(30, 40));

    widget->close();
    controller->show(SettingsSelection::of(Page::general));
    EXPECT_TRUE(testing::waitUntil([&] {
        QApplication::processEvents();
        return widget->isVisible() && widget->geometry().topLeft() == centred;
    }));
    widget->close();
    QApplication::processEvents();
}

}  // namespace
}  // namespace corvane
