// The offscreen Qt application every achievement views test runs in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace corvane {

struct AchievementViews : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "achievement_views_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

}  // namespace corvane
