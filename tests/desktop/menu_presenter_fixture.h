// A fixture for the desktop tests that pop menus up through the QMenu presenter under X11.
#pragma once

#include <gtest/gtest.h>

#include <QMenu>

#include "platform/desktop/qt_menu_presenter.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane::testing {

class MenuPresenterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureQApplication();
        // The pointer must not start on the menu, or it would highlight a row by itself.
        movePointer(kFarAway);
    }
    void TearDown() override {
        presenter.cancelTracking();
        EXPECT_TRUE(waitForEarlierXEvents());
    }

    // Pops `menu` up at `origin` and waits until it is shown and the X server has settled it.
    QMenu* openAt(const MenuPtr& menu, ScreenPoint origin) {
        presenter.popUp(menu, origin);
        EXPECT_TRUE(waitUntil([&] { return presenter.openQMenu() && presenter.openQMenu()->isVisible(); }));
        EXPECT_TRUE(waitForEarlierXEvents());
        return presenter.openQMenu();
    }

    QtMenuPresenter presenter;
};

}  // namespace corvane::testing
