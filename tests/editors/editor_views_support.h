// What the editors' view tests share: one application for the whole executable and a bounded wait that
// keeps its events flowing.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>

namespace corvane::testing {

// The one application of the executable, whichever suite makes it first.
inline QApplication& app() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "test_editor_views";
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace corvane::testing
