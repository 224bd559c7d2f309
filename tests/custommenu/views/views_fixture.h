// What the custom panel's views tests share: one QApplication for the executable and running the event
// loop until a condition holds.
#pragma once

#include "../../support/qt_test_app.h"

namespace corvane::testing_custommenu_views {

using testing::app;
using testing::processUntil;

}  // namespace corvane::testing_custommenu_views
