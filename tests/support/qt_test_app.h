// What every test program of Qt views shares: one QApplication for the executable, whichever suite
// makes it first, and running the event loop until a condition holds.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>

namespace corvane::testing {

inline QApplication& app() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "test_views";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Handles events until `done` holds; false when it did not within a generous deadline.
inline bool processUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace corvane::testing
